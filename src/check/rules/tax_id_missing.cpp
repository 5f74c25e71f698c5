// tax-id-missing: a closing names its owner's Steuernummer or USt-IdNr.

#include "check/rules/table_rule.h"

namespace kombiva::check {
namespace {

class TaxIdMissing final : public TableRule {
 public:
  explicit TaxIdMissing(Findings& findings) : TableRule(findings) {
    Read("cashpointclosing.csv", {"STNR", "USTID"}, [this](const Record& closing) { Check(closing); });
  }

 private:
  enum { kTaxNumber, kVatId };

  void Check(const Record& closing) {
    if (closing.Empty(kTaxNumber) && closing.Empty(kVatId)) {
      findings_.Add(closing.FindingAt(RuleId::TaxIdMissing, kTaxNumber, "und USTID sind leer"));
    }
  }
};

}  // namespace

KOMBIVA_TABLE_RULE(TaxIdMissing)

}  // namespace kombiva::check
