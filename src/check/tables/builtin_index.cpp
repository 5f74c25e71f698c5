#include "check/tables/builtin_index.h"

namespace kombiva::check {

std::optional<size_t> ColumnIndex(const IndexTable& table, std::string_view column) {
  for (size_t i = 0; i < table.columns.size(); ++i) {
    if (table.columns[i].name == column) return i;
  }
  return std::nullopt;
}

const IndexTable* FindIndexTable(std::string_view url) {
  for (const IndexTable& table : kIndexTables) {
    if (table.url == url) return &table;
  }
  return nullptr;
}

int ColumnNumber(std::string_view url, std::string_view column) {
  const IndexTable* table = FindIndexTable(url);
  auto index = table ? ColumnIndex(*table, column) : std::nullopt;
  return index ? static_cast<int>(*index + 1) : 0;
}

}  // namespace kombiva::check
