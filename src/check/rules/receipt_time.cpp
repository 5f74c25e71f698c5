// receipt-time: a receipt ends no earlier than it starts.

#include "check/rules/excerpt.h"
#include "check/rules/table_rule.h"
#include "check/tables/date_time_text.h"

namespace kombiva::check {
namespace {

class ReceiptTime final : public TableRule {
 public:
  explicit ReceiptTime(Findings& findings) : TableRule(findings) {
    Read("transactions.csv", {"BON_START", "BON_ENDE"}, [this](const Record& receipt) { Check(receipt); });
  }

 private:
  enum { kStart, kEnd };  // the columns, in the order read

  void Check(const Record& receipt) {
    auto start = ReadIsoDateTime(receipt.Text(kStart));
    auto end = ReadIsoDateTime(receipt.Text(kEnd));
    if (start && end && *start > *end) {
      findings_.Add(receipt.FindingAt(RuleId::ReceiptTime, kEnd,
                                      Excerpt(receipt.Text(kEnd)) + " liegt vor BON_START " +
                                          Excerpt(receipt.Text(kStart))));
    }
  }
};

}  // namespace

KOMBIVA_TABLE_RULE(ReceiptTime)

}  // namespace kombiva::check
