#pragma once

#include <string>
#include <variant>
#include <vector>

namespace kombiva::check::report {

// A report as data: sections of headings, paragraphs, tables and boxes,
// with what each part stands for, not how it looks. The HTML writer turns
// it into a page (html_writer.h), and tests read it as it is.

// What a part says, for its colour.
enum class Tone { None, Clean, Warning, Error, Note };

enum class CellKind {
  Text,
  Number,    // right-aligned
  Code,      // a hash, in a fixed font
  RuleName,  // a rule's name for scripts, set small
};

struct Cell {
  std::string text;
  CellKind kind = CellKind::Text;
  std::string link = {};  // the id of the section it leads to; empty: none
};

// What a row of a table stands for.
enum class RowKind {
  Plain,
  Missing,     // closings missing between their neighbours
  Doubled,     // a closing in the total file more than once
  Reused,      // a closing that shares its Z-Nr. with another
  WithoutRow,  // a closing that only other tables name
};

struct Row {
  std::vector<Cell> cells;
  RowKind kind = RowKind::Plain;
};

struct Table {
  std::vector<Cell> head;
  std::vector<Row> rows;
  std::vector<Cell> foot;  // the sums; empty: none
};

enum class ParagraphKind {
  Plain,
  Banner,  // the counts at the top of the verdict
  Remark,  // what a table's columns mean, how many places more
};

struct Paragraph {
  std::string text;
  ParagraphKind kind = ParagraphKind::Plain;
  std::string id = {};
  std::string strong = {};  // set in bold behind the text
};

// A heading within a section, above the blocks that follow it.
struct Heading {
  std::string text;
};

// Paragraphs set apart in the tone of what they say: the verdict.
struct Box {
  Tone tone = Tone::None;
  std::vector<Paragraph> paragraphs;
};

using Block = std::variant<Heading, Paragraph, Table, Box>;

struct Section {
  std::string id;
  std::string heading;
  Tone tone = Tone::None;
  std::vector<Block> blocks;
  std::vector<Section> sections;  // behind the blocks
};

struct Report {
  std::string title;    // the page's, as a browser's tab shows it
  std::string heading;  // above everything
  std::vector<Paragraph> opening;
  std::vector<Section> sections;
};

}  // namespace kombiva::check::report
