// vat-rate: vat.csv gives the keys 5 to 8, which DSFinV-K reserves for
// turnover without VAT, the rate 0,00.

#include "check/rules/excerpt.h"
#include "check/rules/table_rule.h"

namespace kombiva::check {
namespace {

class VatRate final : public TableRule {
 public:
  explicit VatRate(Findings& findings) : TableRule(findings) {
    Read("vat.csv", {"UST_SCHLUESSEL", "UST_SATZ"}, [this](const Record& vat) { Check(vat); });
  }

 private:
  enum { kKey, kRate };

  void Check(const Record& vat) {
    auto key = vat.WholeNumber(kKey);
    auto rate = vat.Amount(kRate);
    if (key && *key >= 5 && *key <= 8 && rate && *rate != 0) {
      findings_.Add(vat.FindingAt(RuleId::VatRate, kRate,
                                  Excerpt(vat.Written(kRate)) + " beim Schlüssel " + std::to_string(*key) +
                                      ", der 0,00 verlangt"));
    }
  }
};

}  // namespace

KOMBIVA_TABLE_RULE(VatRate)

}  // namespace kombiva::check
