#include "check/rules/table_rule.h"

#include <algorithm>

namespace kombiva::check {

Finding ColumnFinding(const TableRecord& record, RuleId rule, size_t column, std::string_view what,
                      std::string_view separator) {
  std::string text(record.Table().columns[column].name);
  text += separator;
  text += what;
  return {rule, std::string(record.Table().url), record.LineNumber(), static_cast<int>(column + 1), std::move(text)};
}

Finding Record::FindingAt(RuleId rule, size_t read, std::string_view what, std::string_view separator) const {
  return ColumnFinding(record_, rule, columns_[read], what, separator);
}

void TableRule::Read(std::string_view table, std::vector<std::string_view> columns,
                     std::function<void(const Record&)> check) {
  readings_.push_back({table, std::move(columns), std::move(check), nullptr});
}

void TableRule::ReadWithClosing(std::string_view table, std::vector<std::string_view> columns,
                                std::function<void(const Record&, Closing&)> check) {
  readings_.push_back({table, std::move(columns), nullptr, std::move(check)});
}

std::vector<ReadingBinding> Bind(const TableRule& rule, const IndexTable& table) {
  const auto& readings = rule.Readings();
  bool named = std::any_of(readings.begin(), readings.end(), [&](const auto& reading) { return reading.table == table.url; });
  std::vector<ReadingBinding> bindings;
  for (const TableRule::Reading& reading : readings) {
    if (reading.table != table.url && (reading.table != TableRule::kEveryTable || named)) continue;
    ReadingBinding binding{&reading, {}};
    for (std::string_view name : reading.columns) {
      auto column = ColumnIndex(table, name);
      if (!column) break;
      binding.columns.push_back(*column);
    }
    if (binding.columns.size() == reading.columns.size()) bindings.push_back(std::move(binding));
  }
  return bindings;
}

}  // namespace kombiva::check
