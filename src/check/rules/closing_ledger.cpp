#include "check/rules/closing_ledger.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "base/saturating.h"
#include "base/whole_number.h"

namespace kombiva::check {

std::string ClosingLedger::NumberKey(std::string_view registerId, std::string_view number) {
  std::string key(registerId);
  key += '\0';
  auto value = WholeNumber(number);
  key += value ? std::to_string(*value) : std::string(number);
  return key;
}

Closing& ClosingLedger::ClosingFor(const ClosingKey& key) {
  if (current_ && key.written == lastWritten_) return *current_;
  std::string fullKey = NumberKey(key.registerId, key.number);
  fullKey += '\0';
  fullKey += key.created;
  auto [found, isNew] = closings_.try_emplace(std::move(fullKey));
  Closing& closing = found->second;
  if (isNew) {
    closing.index = closings_.size() - 1;
    closing.registerId = key.registerId;
    closing.created = key.created;
    closing.number = key.number;
    closing.numberValue = WholeNumber(key.number);
  }
  lastWritten_ = key.written;
  current_ = &closing;
  return closing;
}

Closing& ClosingLedger::AddRow(const ClosingKey& key, std::string_view businessDay, int64_t line) {
  Closing& closing = ClosingFor(key);
  ++closing.rows;
  std::string date(key.created.substr(0, 10));
  if (!date.empty() && (firstDate_.empty() || date < firstDate_)) firstDate_ = date;
  if (date > lastDate_) lastDate_ = date;
  if (closing.rows == 1) {
    closing.line = line;
    closing.businessDay = businessDay;
  }
  return closing;
}

Closing& ClosingLedger::AddRecord(const ClosingKey& key, std::string_view file, int64_t line) {
  Closing& closing = ClosingFor(key);
  if (closing.references++ == 0) {
    closing.referenceFile = file;
    closing.referenceLine = line;
  }
  return closing;
}

std::vector<Closing*> ClosingLedger::ClosingsInFileOrder() {
  std::vector<Closing*> ordered;
  for (auto& [key, closing] : closings_) ordered.push_back(&closing);
  std::sort(ordered.begin(), ordered.end(), [](const Closing* a, const Closing* b) {
    return std::tie(a->line, a->referenceFile, a->referenceLine, a->registerId, a->number, a->created) <
           std::tie(b->line, b->referenceFile, b->referenceLine, b->registerId, b->number, b->created);
  });
  return ordered;
}

// A Z_NR counts once per register, however many rows and Z_ERSTELLUNG it has.
CheckSummary ClosingLedger::Summary() const {
  CheckSummary summary{firstDate_, lastDate_, {}};
  std::map<std::string, RegisterSummary> registers;
  std::map<std::string, std::set<int64_t>> numbers;
  std::set<std::string> numberKeys;
  for (const auto& [key, closing] : closings_) {
    if (closing.rows == 0 && closing.receiptCount == 0) continue;
    RegisterSummary& entry = registers[closing.registerId];
    entry.registerId = closing.registerId;
    entry.receipts = SaturatingAdd(entry.receipts, closing.receiptCount);
    entry.grossRevenue = SaturatingAdd(entry.grossRevenue, closing.grossRevenue);
    entry.doubles += closing.rows;  // less the closings, below
    entry.closingList.push_back({closing.number, closing.numberValue, closing.created, closing.businessDay,
                                 closing.rows, closing.receiptCount, closing.grossRevenue});
    if (closing.rows == 0) continue;
    if (numberKeys.insert(NumberKey(closing.registerId, closing.number)).second) ++entry.closings;
    if (closing.numberValue) numbers[closing.registerId].insert(*closing.numberValue);
  }
  for (auto& [name, entry] : registers) {
    std::sort(entry.closingList.begin(), entry.closingList.end(), [](const auto& a, const auto& b) {
      return std::tuple(!a.numberValue, a.numberValue, a.number, a.created) <
             std::tuple(!b.numberValue, b.numberValue, b.number, b.created);
    });
    entry.doubles -= entry.closings;
    const std::set<int64_t>& list = numbers[name];
    if (list.empty()) continue;
    entry.firstNumber = *list.begin();
    entry.lastNumber = *list.rbegin();
    for (auto before = list.begin(), after = std::next(before); after != list.end(); before = after++) {
      if (SaturatingSubtract(*after, *before) > 1) entry.gaps.emplace_back(*before + 1, *after - 1);
    }
  }
  for (auto& [name, entry] : registers) summary.registers.push_back(std::move(entry));
  return summary;
}

}  // namespace kombiva::check
