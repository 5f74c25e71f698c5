#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "check/check_summary.h"
#include "check/findings.h"
#include "check/rules/closing_ledger.h"
#include "check/rules/table_rule.h"
#include "check/tables/builtin_index.h"

namespace kombiva::check {

// Every registered rule, made afresh for one check, with the ledger of the
// total file's closings.
class TableRules {
 public:
  explicit TableRules(Findings& findings);

  // Every rule's readings of the table, in the rules' order (see Bind).
  std::vector<ReadingBinding> Bind(const IndexTable& table) const;

  ClosingLedger& Ledger() { return ledger_; }
  std::span<const std::unique_ptr<TableRule>> Rules() const { return rules_; }

  // The table has been read to its end.
  void EndTable(std::string_view file);
  // Every table is read: the rules say what depends on all of them.
  void Finish();
  CheckSummary Summary() const { return ledger_.Summary(); }

 private:
  ClosingLedger ledger_;
  std::vector<std::unique_ptr<TableRule>> rules_;
};

// The makers of every rule that KOMBIVA_TABLE_RULE registers, in the order
// of their names. The build writes this list from the rules' files.
std::span<const TableRuleMaker> RegisteredTableRules();

}  // namespace kombiva::check
