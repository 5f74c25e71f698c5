// cash-sum: the cash that cash_per_currency.csv declares per currency is
// what the "Bar" rows of datapayment.csv add up to.

#include <string>

#include "base/saturating.h"
#include "check/rules/table_rule.h"

namespace kombiva::check {
namespace {

class CashSum final : public TableRule {
 public:
  explicit CashSum(Findings& findings) : TableRule(findings) {
    ReadWithClosing("cash_per_currency.csv", {"ZAHLART_WAEH", "ZAHLART_BETRAG_WAEH"},
                    [this](const Record& cash, Closing& closing) { Declare(cash, closing); });
    ReadWithClosing("datapayment.csv", {"ZAHLART_TYP", "ZAHLWAEH_CODE", "ZAHLWAEH_BETRAG"},
                    [this](const Record& payment, Closing& closing) { Add(payment, closing); });
  }

  void EndTable(std::string_view file) override {
    declaredRead_ = declaredRead_ || file == "cash_per_currency.csv";
    paymentsRead_ = paymentsRead_ || file == "datapayment.csv";
  }

  void Finish(std::span<Closing* const> closings) override {
    if (!declaredRead_ || !paymentsRead_) return;
    for (const Closing* closing : closings) {
      if (closing->rows > 0) Check(*closing);  // else closing-unknown says it
    }
  }

 private:
  enum { kDeclaredCurrency, kDeclaredAmount };  // cash_per_currency.csv
  enum { kType, kCurrency, kAmount };           // datapayment.csv

  // Cash in one currency, in hundred-thousandths.
  struct CashCount {
    std::string currency;
    bool declared = false;
    bool known = true;  // every amount was a number
    int64_t declaredAmount = 0;
    int64_t paid = 0;
    Place declaredAt;
  };
  using Counts = std::vector<CashCount>;

  static CashCount& CashIn(Counts& counts, std::string_view currency) {
    for (CashCount& count : counts) {
      if (count.currency == currency) return count;
    }
    CashCount& count = counts.emplace_back();
    count.currency = currency;
    return count;
  }

  void Declare(const Record& cash, Closing& closing) {
    CashCount& count = CashIn(counts_[closing], cash.Text(kDeclaredCurrency));
    auto amount = cash.Amount(kDeclaredAmount);
    if (!count.declared) count.declaredAt = cash.PlaceOf(kDeclaredCurrency);
    count.declared = true;
    count.known = count.known && amount;
    count.declaredAmount = SaturatingAdd(count.declaredAmount, amount.value_or(0));
  }

  void Add(const Record& payment, Closing& closing) {
    if (payment.Text(kType) != "Bar") return;
    CashCount& count = CashIn(counts_[closing], payment.Text(kCurrency));
    auto amount = payment.Amount(kAmount);
    count.known = count.known && amount;
    count.paid = SaturatingAdd(count.paid, amount.value_or(0));
  }

  void Check(const Closing& closing) {
    for (const CashCount& count : counts_.At(closing)) {
      if (!count.known || count.declaredAmount == count.paid) continue;
      Place place = count.declared ? count.declaredAt : Place{"cashpointclosing.csv", closing.line, 0};
      findings_.Add(About(closing, {RuleId::CashSum, std::string(place.file), place.line, place.column,
                                    ClosingName(closing) + ", Währung " +
                                        (count.currency.empty() ? "(leer)" : count.currency) +
                                        ": ZAHLART_BETRAG_WAEH " + FormatScaledAmount(count.declaredAmount) +
                                        ", Summe der Barzahlungen in datapayment.csv " + FormatScaledAmount(count.paid)}));
    }
  }

  PerClosing<Counts> counts_;
  bool declaredRead_ = false, paymentsRead_ = false;
};

}  // namespace

KOMBIVA_TABLE_RULE(CashSum)

}  // namespace kombiva::check
