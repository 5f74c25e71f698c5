#include "index_tables.h"

namespace kombiva::test {
namespace {

// The content of an element and the position behind its end tag (npos when
// there is none).
struct Element {
  std::string text;
  std::size_t end = std::string::npos;
};

// The first element `tag` from `from` on.
Element FindElement(const std::string& xml, const std::string& tag, std::size_t from) {
  std::string open = "<" + tag + ">";
  std::string close = "</" + tag + ">";
  std::size_t start = xml.find(open, from);
  if (start == std::string::npos) return {};
  start += open.size();
  std::size_t end = xml.find(close, start);
  if (end == std::string::npos) return {};
  return {xml.substr(start, end - start), end + close.size()};
}

// Key columns come before the others, both kinds name the CSV fields.
std::vector<std::string> ColumnNames(const std::string& table) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (true) {
    Element key = FindElement(table, "VariablePrimaryKey", at);
    Element column = FindElement(table, "VariableColumn", at);
    Element next = key.end < column.end ? key : column;
    if (next.end == std::string::npos) return names;
    names.push_back(FindElement(next.text, "Name", 0).text);
    at = next.end;
  }
}

}  // namespace

std::vector<IndexTable> ReadIndexTables(const std::string& xml) {
  std::vector<IndexTable> tables;
  for (Element table = FindElement(xml, "Table", 0); table.end != std::string::npos;
       table = FindElement(xml, "Table", table.end)) {
    tables.push_back({FindElement(table.text, "URL", 0).text, ColumnNames(table.text), table.text});
  }
  return tables;
}

std::string HeaderLine(const IndexTable& table) {
  std::string line;
  for (std::size_t i = 0; i < table.columns.size(); ++i) line += (i ? ";" : "") + table.columns[i];
  return line;
}

}  // namespace kombiva::test
