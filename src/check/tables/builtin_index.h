#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace kombiva::check {

enum class ColumnType { AlphaNumeric, Numeric };

struct IndexColumn {
  std::string_view name;
  ColumnType type;
  int accuracy;   // Numeric: decimals allowed (0 when the index gives none)
  int maxLength;  // AlphaNumeric: characters allowed (0 when the index gives none)
};

// One table of index.xml: a CSV file and how an auditor's import reads it.
struct IndexTable {
  std::string_view url;  // the CSV file's name
  std::string_view name;
  std::string_view decimalSymbol;
  std::string_view digitGroupingSymbol;
  std::string_view columnDelimiter;
  std::string_view recordDelimiter;
  std::string_view textEncapsulator;
  bool utf8;
  int firstRecord;  // the line of the first record; the lines before are the header
  std::span<const IndexColumn> columns;
};

// The tables of Kombiva's data/index.xml, in its order, built from it.
extern const std::span<const IndexTable> kIndexTables;
// data/index.xml as it goes into every total file, byte for byte.
extern const std::string_view kIndexXml;

// The column's place in the table, from 0, or nullopt.
std::optional<size_t> ColumnIndex(const IndexTable& table, std::string_view column);

// The table of exactly this URL, or nullptr.
const IndexTable* FindIndexTable(std::string_view url);
// The column's number in that table, from 1; 0 when there is none.
int ColumnNumber(std::string_view url, std::string_view column);

}  // namespace kombiva::check
