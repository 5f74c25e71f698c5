#include "check/rules/table_rules.h"

namespace kombiva::check {

TableRules::TableRules(Findings& findings) {
  for (TableRuleMaker make : RegisteredTableRules()) rules_.push_back(make(findings));
}

std::vector<ReadingBinding> TableRules::Bind(const IndexTable& table) const {
  std::vector<ReadingBinding> bindings;
  for (const auto& rule : rules_) {
    for (ReadingBinding& binding : check::Bind(*rule, table)) bindings.push_back(std::move(binding));
  }
  return bindings;
}

void TableRules::EndTable(std::string_view file) {
  for (const auto& rule : rules_) rule->EndTable(file);
}

void TableRules::Finish() {
  std::vector<Closing*> closings = ledger_.ClosingsInFileOrder();
  for (const auto& rule : rules_) rule->Finish(closings);
}

}  // namespace kombiva::check
