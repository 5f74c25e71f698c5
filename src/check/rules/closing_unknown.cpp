// closing-unknown: every record belongs to a closing of
// cashpointclosing.csv, the same Z_KASSE_ID, Z_ERSTELLUNG and Z_NR.

#include "check/rules/table_rule.h"

namespace kombiva::check {
namespace {

class ClosingUnknown final : public TableRule {
 public:
  using TableRule::TableRule;

  void EndTable(std::string_view file) override { closingsRead_ = closingsRead_ || file == "cashpointclosing.csv"; }

  // The ledger counts every closing's records; one finding per closing
  // without a row, at its first record. Without cashpointclosing.csv,
  // table-missing says it once.
  void Finish(std::span<Closing* const> closings) override {
    if (!closingsRead_) return;
    for (const Closing* closing : closings) {
      if (closing->rows > 0 || closing->references == 0) continue;
      findings_.Add(About(*closing, {RuleId::ClosingUnknown, std::string(closing->referenceFile), closing->referenceLine, 1,
                                     ClosingName(*closing) + ", Z_ERSTELLUNG " + closing->created + ": " +
                                         (closing->references == 1 ? "1 Datensatz"
                                                                   : std::to_string(closing->references) + " Datensätze") +
                                         " ohne Zeile in cashpointclosing.csv"}));
    }
  }

 private:
  bool closingsRead_ = false;
};

}  // namespace

KOMBIVA_TABLE_RULE(ClosingUnknown)

}  // namespace kombiva::check
