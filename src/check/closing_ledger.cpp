#include "check/closing_ledger.h"

#include <algorithm>
#include <charconv>

#include "check/builtin_index.h"
#include "check/number_text.h"

namespace kombiva::check {
namespace {

constexpr std::string_view kClosingFile = "cashpointclosing.csv";
constexpr size_t kReceiptPlacesPerClosing = Findings::kPlacesPerRule;

std::optional<int64_t> WholeNumber(std::string_view text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Z_NR 7 and 007 are one closing.
std::string ClosingKey(std::string_view registerId, std::string_view number) {
  std::string key(registerId);
  key += '\0';
  auto value = WholeNumber(number);
  key += value ? std::to_string(*value) : std::string(number);
  return key;
}

int ClosingColumn(std::string_view name) {
  const IndexTable* table = FindIndexTable(kClosingFile);
  for (size_t i = 0; table && i < table->columns.size(); ++i) {
    if (table->columns[i].name == name) return static_cast<int>(i + 1);
  }
  return 0;
}

std::string ClosingName(std::string_view registerId, std::string_view number) {
  return "Kasse " + std::string(registerId) + ", Z_NR " + std::string(number);
}

std::string AmountText(int64_t amount) { return FormatScaledAmount(amount); }

}  // namespace

ClosingLedger::Closing& ClosingLedger::ClosingFor(std::string_view registerId, std::string_view number) {
  std::string key = ClosingKey(registerId, number);
  if (lastClosing_ && key == lastKey_) return *lastClosing_;
  auto [found, isNew] = closings_.try_emplace(key);
  Closing& closing = found->second;
  if (isNew) {
    closing.registerId = registerId;
    closing.number = number;
    closing.numberValue = WholeNumber(number);
  }
  lastKey_ = std::move(key);
  lastClosing_ = &closing;
  return closing;
}

void ClosingLedger::AddClosing(const ClosingRow& row) {
  Closing& closing = ClosingFor(row.registerId, row.number);
  ++closing.rows;
  closing.sumsKnown = closing.sumsKnown && row.payments && row.cashPayments;
  closing.declaredPayments += row.payments.value_or(0);
  closing.declaredCash += row.cashPayments.value_or(0);
  std::string date(row.created.substr(0, 10));
  if (!date.empty() && (firstDate_.empty() || date < firstDate_)) firstDate_ = date;
  if (date > lastDate_) lastDate_ = date;
  if (closing.rows > 1) {
    bool sameTime = row.created == closing.created;
    findings_.Add({sameTime ? RuleId::ClosingDoubled : RuleId::ClosingNumberReused, std::string(kClosingFile),
                   row.line, ClosingColumn("Z_NR"),
                   ClosingName(row.registerId, row.number) +
                       (sameTime ? " steht schon in Zeile " + std::to_string(closing.line)
                                 : " mit Z_ERSTELLUNG " + std::string(row.created) + " steht schon in Zeile " +
                                       std::to_string(closing.line) + " mit Z_ERSTELLUNG " + closing.created)});
    return;
  }
  closing.created = row.created;
  closing.line = row.line;
  RegisterTotals& totals = registers_[closing.registerId];
  if (closing.numberValue && totals.lastNumber && *closing.numberValue < *totals.lastNumber) {
    findings_.Add({RuleId::ClosingOrder, std::string(kClosingFile), row.line, ClosingColumn("Z_NR"),
                   ClosingName(row.registerId, row.number) + " folgt auf Z_NR " + std::to_string(*totals.lastNumber)});
  }
  if (closing.numberValue) totals.lastNumber = std::max(*closing.numberValue, totals.lastNumber.value_or(INT64_MIN));
}

void ClosingLedger::AddReference(std::string_view registerId, std::string_view number, std::string_view file,
                                 int64_t line) {
  Closing& closing = ClosingFor(registerId, number);
  if (closing.references++ == 0) {
    closing.referenceFile = file;
    closing.referenceLine = line;
  }
}

void ClosingLedger::AddPayment(std::string_view registerId, std::string_view number, bool cash,
                               std::optional<int64_t> amount) {
  Closing& closing = ClosingFor(registerId, number);
  if (!amount) {
    closing.sumsKnown = false;
    return;
  }
  closing.payments += *amount;
  if (cash) closing.cash += *amount;
}

void ClosingLedger::AddReceipt(const Receipt& receipt) {
  Closing& closing = ClosingFor(receipt.registerId, receipt.number);
  std::string current = lastKey_ + '\0' + std::string(receipt.created);
  if (current != receiptClosing_) {
    receiptClosing_ = std::move(current);
    receiptIds_.clear();
  }
  RegisterTotals& totals = registers_[std::string(receipt.registerId)];
  ++totals.receipts;
  totals.gross += receipt.gross.value_or(0);
  if (receiptIds_.insert(std::string(receipt.receiptId)).second) return;
  // A doubled closing doubles its receipts too; that is its own finding.
  if (closing.receiptDoubles++ < static_cast<int64_t>(kReceiptPlacesPerClosing)) {
    closing.receiptDoublePlaces.push_back({RuleId::ReceiptIdDoubled, "transactions.csv", receipt.line, receipt.column,
                                           "BON_ID " + std::string(receipt.receiptId) + " im Abschluss " +
                                               ClosingName(receipt.registerId, receipt.number) + " mehrfach"});
  }
}

std::vector<const ClosingLedger::Closing*> ClosingLedger::ClosingsInFileOrder() const {
  std::vector<const Closing*> ordered;
  for (const auto& [key, closing] : closings_) ordered.push_back(&closing);
  std::sort(ordered.begin(), ordered.end(), [](const Closing* a, const Closing* b) {
    return std::tie(a->line, a->referenceFile, a->referenceLine, a->registerId, a->number) <
           std::tie(b->line, b->referenceFile, b->referenceLine, b->registerId, b->number);
  });
  return ordered;
}

void ClosingLedger::Finish() {
  for (const Closing* closing : ClosingsInFileOrder()) {
    if (closing->rows == 0) {
      ReportUnknownClosing(*closing);
      continue;
    }
    CheckPaymentSums(*closing);
    if (closing->rows == 1) ReportReceiptDoubles(*closing);
  }
  ReportGaps();
}

void ClosingLedger::ReportUnknownClosing(const Closing& closing) {
  if (closing.references == 0) return;  // payments only come with references
  findings_.Add({RuleId::ClosingUnknown, std::string(closing.referenceFile), closing.referenceLine, 1,
                 ClosingName(closing.registerId, closing.number) + ": " +
                     (closing.references == 1 ? "1 Datensatz" : std::to_string(closing.references) + " Datensätze") +
                     " ohne Zeile in cashpointclosing.csv"});
}

void ClosingLedger::CheckPaymentSums(const Closing& closing) {
  if (!closing.sumsKnown) return;
  auto check = [&](std::string_view column, int64_t declared, int64_t paid, std::string_view what) {
    if (declared == paid) return;
    findings_.Add({RuleId::PaymentSum, std::string(kClosingFile), closing.line, ClosingColumn(column),
                   ClosingName(closing.registerId, closing.number) + ": " + std::string(column) + " " +
                       AmountText(declared) + ", Summe der " + std::string(what) + " " + AmountText(paid)});
  };
  check("Z_SE_ZAHLUNGEN", closing.declaredPayments, closing.payments, "Zahlungen");
  check("Z_SE_BARZAHLUNGEN", closing.declaredCash, closing.cash, "Barzahlungen");
}

void ClosingLedger::ReportReceiptDoubles(const Closing& closing) {
  for (const Finding& place : closing.receiptDoublePlaces) findings_.Add(place);
  findings_.AddUnlisted(RuleId::ReceiptIdDoubled,
                        closing.receiptDoubles - static_cast<int64_t>(closing.receiptDoublePlaces.size()));
}

void ClosingLedger::ReportGaps() {
  std::map<std::string, std::vector<const Closing*>> byRegister;
  for (const auto& [key, closing] : closings_) {
    if (closing.rows > 0 && closing.numberValue) byRegister[closing.registerId].push_back(&closing);
  }
  for (auto& [registerId, list] : byRegister) {
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return *a->numberValue < *b->numberValue; });
    for (size_t i = 1; i < list.size(); ++i) {
      int64_t before = *list[i - 1]->numberValue, after = *list[i]->numberValue;
      if (after - before <= 1) continue;
      std::string missing = after - before == 2 ? "Z_NR " + std::to_string(before + 1) + " fehlt"
                                                : "Z_NR " + std::to_string(before + 1) + " bis " +
                                                      std::to_string(after - 1) + " fehlen";
      findings_.Add({RuleId::ClosingGap, std::string(kClosingFile), list[i]->line, ClosingColumn("Z_NR"),
                     "Kasse " + registerId + ": " + missing});
    }
  }
}

CheckSummary ClosingLedger::Summary() const {
  CheckSummary summary{firstDate_, lastDate_, {}};
  std::map<std::string, RegisterSummary> registers;
  for (const auto& [name, totals] : registers_) {
    registers[name] = {name, 0, 0, 0, {}, 0, totals.receipts, totals.gross};
  }
  std::map<std::string, std::vector<int64_t>> numbers;
  for (const auto& [key, closing] : closings_) {
    if (closing.rows == 0) continue;
    RegisterSummary& entry = registers[closing.registerId];
    entry.registerId = closing.registerId;
    ++entry.closings;
    entry.doubles += closing.rows - 1;
    if (closing.numberValue) numbers[closing.registerId].push_back(*closing.numberValue);
  }
  for (auto& [name, list] : numbers) {
    std::sort(list.begin(), list.end());
    RegisterSummary& entry = registers[name];
    entry.firstNumber = list.front();
    entry.lastNumber = list.back();
    for (size_t i = 1; i < list.size(); ++i) {
      if (list[i] - list[i - 1] > 1) entry.gaps.emplace_back(list[i - 1] + 1, list[i] - 1);
    }
  }
  for (auto& [name, entry] : registers) summary.registers.push_back(std::move(entry));
  return summary;
}

}  // namespace kombiva::check
