// payment-sum: a closing's Z_SE_ZAHLUNGEN and Z_SE_BARZAHLUNGEN are what
// its payment.csv rows add up to, all of them and those of ZAHLART_TYP
// "Bar".

#include "base/saturating.h"
#include "check/rules/table_rule.h"
#include "check/tables/builtin_index.h"

namespace kombiva::check {
namespace {

class PaymentSum final : public TableRule {
 public:
  explicit PaymentSum(Findings& findings) : TableRule(findings) {
    ReadWithClosing("cashpointclosing.csv", {"Z_SE_ZAHLUNGEN", "Z_SE_BARZAHLUNGEN"},
                    [this](const Record& row, Closing& closing) { Declare(row, closing); });
    ReadWithClosing("payment.csv", {"ZAHLART_TYP", "Z_ZAHLART_BETRAG"},
                    [this](const Record& payment, Closing& closing) { Add(payment, closing); });
  }

  void Finish(std::span<Closing* const> closings) override {
    for (const Closing* closing : closings) {
      if (closing->rows > 0) Check(*closing);  // else closing-unknown says it
    }
  }

 private:
  enum { kPayments, kCashPayments };  // cashpointclosing.csv
  enum { kType, kAmount };            // payment.csv

  // In hundred-thousandths; a doubled closing's rows add up, as do its
  // payments.
  struct Sums {
    bool known = true;  // every amount was a number
    int64_t declaredPayments = 0, declaredCash = 0;
    int64_t payments = 0, cash = 0;
  };

  void Declare(const Record& row, Closing& closing) {
    Sums& sums = sums_[closing];
    auto payments = row.Amount(kPayments);
    auto cash = row.Amount(kCashPayments);
    sums.known = sums.known && payments && cash;
    sums.declaredPayments = SaturatingAdd(sums.declaredPayments, payments.value_or(0));
    sums.declaredCash = SaturatingAdd(sums.declaredCash, cash.value_or(0));
  }

  void Add(const Record& payment, Closing& closing) {
    Sums& sums = sums_[closing];
    auto amount = payment.Amount(kAmount);
    if (!amount) {
      sums.known = false;
      return;
    }
    sums.payments = SaturatingAdd(sums.payments, *amount);
    if (payment.Text(kType) == "Bar") sums.cash = SaturatingAdd(sums.cash, *amount);
  }

  void Check(const Closing& closing) {
    const Sums& sums = sums_.At(closing);
    if (!sums.known) return;
    Compare(closing, "Z_SE_ZAHLUNGEN", sums.declaredPayments, sums.payments, "Zahlungen");
    Compare(closing, "Z_SE_BARZAHLUNGEN", sums.declaredCash, sums.cash, "Barzahlungen");
  }

  void Compare(const Closing& closing, std::string_view column, int64_t declared, int64_t paid, std::string_view what) {
    if (declared == paid) return;
    findings_.Add(About(closing, {RuleId::PaymentSum, "cashpointclosing.csv", closing.line,
                                  ColumnNumber("cashpointclosing.csv", column),
                                  ClosingName(closing) + ": " + std::string(column) + " " +
                                      FormatScaledAmount(declared) + ", Summe der " + std::string(what) + " " +
                                      FormatScaledAmount(paid)}));
  }

  PerClosing<Sums> sums_;
};

}  // namespace

KOMBIVA_TABLE_RULE(PaymentSum)

}  // namespace kombiva::check
