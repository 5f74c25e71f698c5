// The Z_NR of a register's closings: each closing once (closing-doubled),
// each Z_NR for one closing (closing-number-reused), in order
// (closing-order) and without gaps (closing-gap).

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "base/saturating.h"
#include "check/rules/closing_ledger.h"
#include "check/rules/table_rule.h"
#include "check/tables/builtin_index.h"

namespace kombiva::check {
namespace {

constexpr std::string_view kClosingFile = "cashpointclosing.csv";

class ClosingNumbers final : public TableRule {
 public:
  explicit ClosingNumbers(Findings& findings) : TableRule(findings), numberColumn_(ColumnNumber(kClosingFile, "Z_NR")) {
    ReadWithClosing(kClosingFile, {}, [this](const Record& row, Closing& closing) { Check(row, closing); });
  }

  void Finish(std::span<Closing* const> closings) override {
    std::map<std::string, std::set<int64_t>> byRegister;
    for (const Closing* closing : closings) {
      if (closing->rows > 0 && closing->numberValue) byRegister[closing->registerId].insert(*closing->numberValue);
    }
    for (const auto& [registerId, numbers] : byRegister) {
      for (auto before = numbers.begin(), after = std::next(before); after != numbers.end(); before = after++) {
        if (SaturatingSubtract(*after, *before) > 1) ReportGap(registerId, *before, *after);
      }
    }
  }

 private:
  void Check(const Record& row, const Closing& closing) {
    if (closing.rows > 1) {
      findings_.Add(About(closing, {RuleId::ClosingDoubled, std::string(kClosingFile), row.Line(), numberColumn_,
                                    ClosingName(closing) + " steht schon in Zeile " + std::to_string(closing.line)}));
      return;
    }
    auto [first, isFirst] = numbered_.try_emplace(ClosingLedger::NumberKey(closing.registerId, closing.number), &closing);
    if (!isFirst) {
      findings_.Add(About(closing, {RuleId::ClosingNumberReused, std::string(kClosingFile), row.Line(), numberColumn_,
                                    ClosingName(closing) + " mit Z_ERSTELLUNG " + closing.created +
                                        " steht schon in Zeile " + std::to_string(first->second->line) +
                                        " mit Z_ERSTELLUNG " + first->second->created}));
      return;
    }
    if (!closing.numberValue) return;
    auto [last, isNew] = lastNumbers_.try_emplace(closing.registerId, *closing.numberValue);
    if (isNew) return;
    if (*closing.numberValue < last->second) {
      findings_.Add({RuleId::ClosingOrder, std::string(kClosingFile), row.Line(), numberColumn_,
                     ClosingName(closing) + " folgt auf Z_NR " + std::to_string(last->second)});
    }
    last->second = std::max(last->second, *closing.numberValue);
  }

  // At the first row of the closing behind the gap.
  void ReportGap(const std::string& registerId, int64_t before, int64_t after) {
    std::string missing = after - before == 2 ? "Z_NR " + std::to_string(before + 1) + " fehlt"
                                              : "Z_NR " + std::to_string(before + 1) + " bis " +
                                                    std::to_string(after - 1) + " fehlen";
    const Closing* closing = numbered_.at(ClosingLedger::NumberKey(registerId, std::to_string(after)));
    findings_.Add({RuleId::ClosingGap, std::string(kClosingFile), closing->line, numberColumn_,
                   "Kasse " + registerId + ": " + missing});
  }

  int numberColumn_;
  std::unordered_map<std::string, const Closing*> numbered_;  // the first row's closing by register and Z_NR
  std::map<std::string, int64_t> lastNumbers_;  // per register, of the rows so far, in file order
};

}  // namespace

KOMBIVA_TABLE_RULE(ClosingNumbers)

}  // namespace kombiva::check
