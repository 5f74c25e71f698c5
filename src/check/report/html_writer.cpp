/*
 * Renders the report model as a single HTML page. HtmlOf writes the head with the embedded style
 * sheet, then the heading, the opening paragraphs and each top-level section. SectionHtml recurses
 * into nested sections one heading level deeper, and each block is dispatched by its variant type
 * to heading, paragraph, table or box output. All model text, including ids, classes and links,
 * goes through Escaped. The ClassOf overloads map enums to CSS class names and return an empty
 * name for plain kinds, so Open leaves out the class attribute.
 */
#include "check/report/html_writer.h"

#include "base/version.h"
#include "check/tables/csv_fields.h"
#include "check/report/report_style.h"

namespace kombiva::check::report {
namespace {

// The one place where text becomes HTML.
std::string Escaped(std::string_view text) {
  std::string html;
  // Only &, <, > and the double quote are replaced. That covers element content and the
  // double-quoted attributes that Open and CellHtml write.
  for (char c : ValidUtf8(text)) {
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      default: html += c;
    }
  }
  return html;
}

std::string_view ClassOf(Tone tone) {
  switch (tone) {
    case Tone::None: break;
    case Tone::Clean: return "clean";
    case Tone::Warning: return "warning";
    case Tone::Error: return "error";
    case Tone::Note: return "note";
  }
  return "";
}

std::string_view ClassOf(RowKind kind) {
  switch (kind) {
    case RowKind::Plain: break;
    case RowKind::Missing: return "missing";
    case RowKind::Doubled: return "doubled";
    case RowKind::Reused: return "reused";
    case RowKind::WithoutRow: return "without-row";
  }
  return "";
}

std::string_view ClassOf(ParagraphKind kind) {
  switch (kind) {
    case ParagraphKind::Plain: break;
    case ParagraphKind::Banner: return "banner";
    case ParagraphKind::Remark: return "remark";
  }
  return "";
}

std::string_view ClassOf(CellKind kind) {
  switch (kind) {
    case CellKind::Text:
    // Text and Code cells get no class; CellHtml marks a Code cell with a <code> element instead.
    case CellKind::Code: break;
    case CellKind::Number: return "number";
    case CellKind::RuleName: return "rule-name";
  }
  return "";
}

// `<tag id="…" class="…">`, leaving out what is empty.
std::string Open(std::string_view tag, std::string_view classes = {}, std::string_view id = {}) {
  std::string html = "<" + std::string(tag);
  if (!id.empty()) html += " id=\"" + Escaped(id) + "\"";
  if (!classes.empty()) html += " class=\"" + Escaped(classes) + "\"";
  return html + ">";
}

std::string CellHtml(const Cell& cell, std::string_view tag) {
  std::string content = Escaped(cell.text);
  if (cell.kind == CellKind::Code) content = "<code>" + content + "</code>";
  // The link is written as a fragment on the same page: link "regel-x" gives href="#regel-x". The
  // anchor wraps any <code> element.
  if (!cell.link.empty()) content = "<a href=\"#" + Escaped(cell.link) + "\">" + content + "</a>";
  return Open(tag, ClassOf(cell.kind)) + content + "</" + std::string(tag) + ">";
}

std::string CellsHtml(const std::vector<Cell>& cells, std::string_view tag) {
  std::string html;
  for (const Cell& cell : cells) html += CellHtml(cell, tag);
  return html;
}

std::string TableHtml(const Table& table) {
  // The head row uses th cells, and each body row takes its class from its RowKind. A foot row is
  // written only when foot cells exist.
  std::string html = "<div class=\"scroll\"><table>\n<thead><tr>" + CellsHtml(table.head, "th") + "</tr></thead>\n<tbody>\n";
  for (const Row& row : table.rows) html += Open("tr", ClassOf(row.kind)) + CellsHtml(row.cells, "td") + "</tr>\n";
  html += "</tbody>\n";
  if (!table.foot.empty()) html += "<tfoot><tr>" + CellsHtml(table.foot, "td") + "</tr></tfoot>\n";
  return html + "</table></div>\n";
}

std::string ParagraphHtml(const Paragraph& paragraph) {
  std::string html = Open("p", ClassOf(paragraph.kind), paragraph.id) + Escaped(paragraph.text);
  if (!paragraph.strong.empty()) html += "<strong>" + Escaped(paragraph.strong) + "</strong>";
  return html + "</p>\n";
}

std::string BlockHtml(const Block& block) {
  if (const auto* heading = std::get_if<Heading>(&block)) return "<h3>" + Escaped(heading->text) + "</h3>\n";
  if (const auto* paragraph = std::get_if<Paragraph>(&block)) return ParagraphHtml(*paragraph);
  if (const auto* table = std::get_if<Table>(&block)) return TableHtml(*table);
  // Any block that is not a heading, paragraph or table is read as a Box. std::get throws
  // std::bad_variant_access if the variant holds some other type.
  const Box& box = std::get<Box>(block);
  // Every box gets the class "box" plus the class of its tone, if that tone has one.
  std::string html = Open("div", "box " + std::string(ClassOf(box.tone))) + "\n";
  for (const Paragraph& paragraph : box.paragraphs) html += ParagraphHtml(paragraph);
  return html + "</div>\n";
}

// Sections on the page's top level have an h2, those within them an h3.
std::string SectionHtml(const Section& section, int level) {
  std::string heading = "h" + std::to_string(level);
  std::string html = Open("section", ClassOf(section.tone), section.id) + "\n<" + heading + ">" +
                     Escaped(section.heading) + "</" + heading + ">\n";
  for (const Block& block : section.blocks) html += BlockHtml(block);
  for (const Section& inner : section.sections) html += SectionHtml(inner, level + 1);
  return html + "</section>\n";
}

}  // namespace

std::string HtmlOf(const Report& report) {
  // KOMBIVA_VERSION is pasted into adjacent string literals at compile time, so it has to expand
  // to a string literal.
  std::string html = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                     "<meta name=\"generator\" content=\"Kombiva " KOMBIVA_VERSION "\">\n<title>" +
                     Escaped(report.title) + "</title>\n<style>\n" + std::string(kReportStyle) +
                     "</style>\n</head>\n<body>\n<h1>" + Escaped(report.heading) + "</h1>\n";
  for (const Paragraph& paragraph : report.opening) html += ParagraphHtml(paragraph);
  for (const Section& section : report.sections) html += SectionHtml(section, 2);
  return html + "</body>\n</html>\n";
}

}  // namespace kombiva::check::report
