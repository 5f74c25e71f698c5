// The rules on receipts across tables: a BON_ID stands once in a closing's
// transactions.csv (receipt-id-doubled); the BON_IDs of lines.csv,
// lines_vat.csv, datapayment.csv, transactions_tse.csv and
// transactions_vat.csv have their receipt there (receipt-unknown); a
// receipt's UMS_BRUTTO agrees with its records in transactions_vat.csv
// (receipt-sum); Z_START_ID and Z_ENDE_ID are receipts of their closing
// (closing-range). Each closing's receipts lie in its ReceiptBook. They
// also count each closing's receipts and revenue for the summary.

#include <algorithm>
#include <tuple>

#include "base/saturating.h"
#include "check/rules/receipt_book.h"
#include "check/rules/table_rule.h"
#include "check/tables/builtin_index.h"
#include "check/tables/number_text.h"

namespace kombiva::check {
namespace {

// A receipt book entry's state word. The top two bits say what is known:
//   named:   a record names the BON_ID, transactions.csv has shown none yet.
//            Bit 61: a record of transactions_vat.csv was among them;
//            bits 56-60 the first record's table (its place in the index),
//            bits 0-55 its line.
//   receipt: transactions.csv has it. Bit 61: its sum can't be checked;
//            bit 60: it didn't agree once; bits 48-59 the VAT records summed;
//            bits 0-47 UMS_BRUTTO less their BON_BRUTTO, in cents.
constexpr uint64_t kKindMask = uint64_t{3} << 62;
constexpr uint64_t kNamed = uint64_t{1} << 62;
constexpr uint64_t kReceipt = uint64_t{2} << 62;
constexpr uint64_t kFlag = uint64_t{1} << 61;
constexpr uint64_t kSuspected = uint64_t{1} << 60;
constexpr int kFileShift = 56;
constexpr uint64_t kFileMask = 31;
constexpr uint64_t kLineMask = (uint64_t{1} << kFileShift) - 1;
constexpr int kCountShift = 48;
constexpr int64_t kMaxCount = 4095;
constexpr uint64_t kDifferenceMask = (uint64_t{1} << kCountShift) - 1;
constexpr int64_t kMaxDifference = (int64_t{1} << (kCountShift - 1)) - 1;

bool IsNamed(uint64_t state) { return (state & kKindMask) == kNamed; }
bool IsReceipt(uint64_t state) { return (state & kKindMask) == kReceipt; }

uint64_t NamedState(bool vat, size_t file, int64_t line) {
  uint64_t place = std::min(static_cast<uint64_t>(std::max<int64_t>(line, 0)), kLineMask);
  return kNamed | (vat ? kFlag : 0) | (std::min<uint64_t>(file, kFileMask) << kFileShift) | place;
}

struct ReceiptState {
  bool sumUnknown = false;
  bool suspected = false;
  int64_t vatRecords = 0;
  int64_t difference = 0;  // cents

  // The merge rounds every BON_BRUTTO to cents: each may be half a cent off.
  bool Disagrees() const { return !sumUnknown && vatRecords > 0 && (difference > vatRecords || difference < -vatRecords); }

  static ReceiptState Of(uint64_t state) {
    uint64_t bits = state & kDifferenceMask;
    int64_t difference = static_cast<int64_t>(bits << (64 - kCountShift)) >> (64 - kCountShift);
    return {(state & kFlag) != 0, (state & kSuspected) != 0,
            static_cast<int64_t>((state >> kCountShift) & static_cast<uint64_t>(kMaxCount)), difference};
  }
  uint64_t Word() const {
    bool fits = vatRecords <= kMaxCount && difference <= kMaxDifference && difference >= -kMaxDifference;
    if (sumUnknown || !fits) return kReceipt | kFlag | (suspected ? kSuspected : 0);
    return kReceipt | (suspected ? kSuspected : 0) | (static_cast<uint64_t>(vatRecords) << kCountShift) |
           (static_cast<uint64_t>(difference) & kDifferenceMask);
  }
};

// Hundred-thousandths to cents, half a cent away from zero.
int64_t Cents(int64_t amount) {
  int64_t rest = amount % 1000;
  return amount / 1000 + (rest >= 500 ? 1 : rest <= -500 ? -1 : 0);
}

size_t FileNumber(std::string_view file) {
  const IndexTable* table = FindIndexTable(file);
  return table ? static_cast<size_t>(table - kIndexTables.data()) : kFileMask;
}

std::string_view FileOfNumber(uint64_t number) {
  return number < kIndexTables.size() ? kIndexTables[number].url : std::string_view("?");
}

std::string CentsText(int64_t cents) { return FormatScaledAmount(cents * 1000); }

class ReceiptRules final : public TableRule {
 public:
  explicit ReceiptRules(Findings& findings);

  void EndTable(std::string_view file) override;
  void Finish(std::span<Closing* const> closings) override;

 private:
  // What the rules keep of a closing.
  struct Receipts {
    ReceiptBook book;
    std::string firstReceipt, lastReceipt;  // Z_START_ID, Z_ENDE_ID
    int64_t doubles = 0;
    std::vector<Finding> doublePlaces;  // the first few
  };
  // Consecutive records naming one receipt; those of transactions_vat.csv
  // with the sum of their BON_BRUTTO.
  struct Run {
    Closing* closing = nullptr;
    uint64_t fingerprint = 0;
    std::string_view file;
    Place first;
    std::string receiptId;
    int64_t vatRecords = 0;
    int64_t vatCents = 0;
    bool vatKnown = true;
  };
  // A receipt whose sum didn't agree when its VAT records had been read.
  struct Suspect {
    Closing* closing;
    uint64_t fingerprint;
    std::string receiptId;
    Place place;
  };

  // A record names a receipt; consecutive records that name the same one
  // count once.
  void Name(Closing& closing, std::string_view receiptId, const Place& place);
  // A record of transactions_vat.csv; `gross` is its BON_BRUTTO.
  void AddVat(Closing& closing, std::string_view receiptId, std::optional<int64_t> gross, const Place& place);
  // A record of transactions.csv; `gross` is its UMS_BRUTTO.
  void AddReceipt(Closing& closing, std::string_view receiptId, std::optional<int64_t> gross, const Place& place);
  void Continue(Closing& closing, std::string_view receiptId, const Place& place);
  void EndRun();
  void Enter(Closing& closing);
  void Touched(Closing& closing);
  // What a table added is sorted into the books.
  void SortIn();
  void ReportDoubles(const Closing& closing);
  void ReportRange(const Closing& closing);
  void ReportSums(int64_t disagreeing);

  PerClosing<Receipts> receipts_;
  Run run_;
  Closing* current_ = nullptr;     // of the last record
  std::vector<Closing*> touched_;  // books with entries to sort in
  std::vector<Suspect> suspects_;  // the first few
  std::vector<std::string_view> tablesRead_;
};

ReceiptRules::ReceiptRules(Findings& findings) : TableRule(findings) {
  ReadWithClosing("cashpointclosing.csv", {"Z_START_ID", "Z_ENDE_ID"}, [this](const Record& row, Closing& closing) {
    if (closing.rows > 1) return;  // a doubled closing's range is its first row's
    Receipts& receipts = receipts_[closing];
    receipts.firstReceipt = row.Text(0);
    receipts.lastReceipt = row.Text(1);
  });
  ReadWithClosing("transactions.csv", {"BON_ID", "UMS_BRUTTO"}, [this](const Record& receipt, Closing& closing) {
    AddReceipt(closing, receipt.Text(0), receipt.Amount(1), receipt.PlaceOf(0));
  });
  ReadWithClosing("transactions_vat.csv", {"BON_ID", "BON_BRUTTO"}, [this](const Record& vat, Closing& closing) {
    AddVat(closing, vat.Text(0), vat.Amount(1), vat.PlaceOf(1));
  });
  for (std::string_view table : {"lines.csv", "lines_vat.csv", "datapayment.csv", "transactions_tse.csv"}) {
    ReadWithClosing(table, {"BON_ID"}, [this](const Record& record, Closing& closing) {
      Name(closing, record.Text(0), record.PlaceOf(0));
    });
  }
}

void ReceiptRules::Continue(Closing& closing, std::string_view receiptId, const Place& place) {
  if (run_.closing == &closing && run_.file.data() == place.file.data() && run_.receiptId == receiptId) return;
  EndRun();
  Enter(closing);
  run_.closing = &closing;
  run_.fingerprint = ReceiptBook::Fingerprint(receiptId);
  run_.file = place.file;
  run_.first = place;
  run_.receiptId.assign(receiptId);
  run_.vatRecords = 0;
  run_.vatCents = 0;
  run_.vatKnown = true;
}

void ReceiptRules::Name(Closing& closing, std::string_view receiptId, const Place& place) {
  Continue(closing, receiptId, place);
}

void ReceiptRules::AddVat(Closing& closing, std::string_view receiptId, std::optional<int64_t> gross,
                          const Place& place) {
  Continue(closing, receiptId, place);
  ++run_.vatRecords;
  if (gross) {
    run_.vatCents = SaturatingAdd(run_.vatCents, Cents(*gross));
  } else {
    run_.vatKnown = false;
  }
}

// Records come grouped by closing: the one before is done for now, and its
// book needn't keep a hash table of what it added.
void ReceiptRules::Enter(Closing& closing) {
  if (current_ == &closing) return;
  if (current_) receipts_[*current_].book.CompactIfMany();
  current_ = &closing;
}

void ReceiptRules::Touched(Closing& closing) {
  if (!receipts_[closing].book.HasAdded()) touched_.push_back(&closing);
}

void ReceiptRules::EndRun() {
  if (!run_.closing) return;
  Closing& closing = *run_.closing;
  run_.closing = nullptr;
  bool vat = run_.vatRecords > 0;
  ReceiptBook& book = receipts_[closing].book;
  ReceiptBook::Entry* entry = book.Find(run_.fingerprint);
  if (!entry) {
    Touched(closing);
    book.Add(run_.fingerprint, NamedState(vat, FileNumber(run_.file), run_.first.line));
    return;
  }
  if (!vat) return;
  if (IsNamed(entry->state)) {
    entry->state |= kFlag;
    return;
  }
  ReceiptState receipt = ReceiptState::Of(entry->state);
  receipt.sumUnknown = receipt.sumUnknown || !run_.vatKnown;
  receipt.vatRecords += run_.vatRecords;
  receipt.difference = SaturatingSubtract(receipt.difference, run_.vatCents);
  if (receipt.Disagrees() && !receipt.suspected && suspects_.size() < Findings::kPlacesPerRule) {
    receipt.suspected = true;
    suspects_.push_back({&closing, run_.fingerprint, run_.receiptId, run_.first});
  }
  entry->state = receipt.Word();
}

void ReceiptRules::AddReceipt(Closing& closing, std::string_view receiptId, std::optional<int64_t> gross,
                              const Place& place) {
  EndRun();
  Enter(closing);
  uint64_t fingerprint = ReceiptBook::Fingerprint(receiptId);
  ReceiptState receipt{!gross, false, 0, gross ? Cents(*gross) : 0};
  Receipts& receipts = receipts_[closing];
  ReceiptBook::Entry* entry = receipts.book.Find(fingerprint);
  // A receipt counts once, however often its closing is in the total file.
  if (!entry || IsNamed(entry->state)) {
    ++closing.receiptCount;
    closing.grossRevenue = SaturatingAdd(closing.grossRevenue, gross.value_or(0));
  }
  if (!entry) {
    Touched(closing);
    receipts.book.Add(fingerprint, receipt.Word());
    return;
  }
  if (IsNamed(entry->state)) {
    // VAT records before their receipt were not summed.
    receipt.sumUnknown = receipt.sumUnknown || (entry->state & kFlag) != 0;
    entry->state = receipt.Word();
    return;
  }
  // Its records of transactions_vat.csv belong to both.
  ReceiptState first = ReceiptState::Of(entry->state);
  first.sumUnknown = true;
  entry->state = first.Word();
  if (receipts.doubles++ < static_cast<int64_t>(Findings::kPlacesPerRule)) {
    receipts.doublePlaces.push_back(About(closing, {RuleId::ReceiptIdDoubled, std::string(place.file), place.line, place.column,
                                           "BON_ID " + std::string(receiptId) + " im Abschluss " +
                                               ClosingName(closing) + " mehrfach"}));
  }
}

void ReceiptRules::EndTable(std::string_view file) {
  tablesRead_.push_back(file);
  SortIn();
}

void ReceiptRules::SortIn() {
  EndRun();
  for (Closing* closing : touched_) receipts_[*closing].book.Compact();
  touched_.clear();
  current_ = nullptr;
}

void ReceiptRules::Finish(std::span<Closing* const> closings) {
  SortIn();
  std::span<const std::string_view> tablesRead = tablesRead_;
  bool receiptsRead = std::find(tablesRead.begin(), tablesRead.end(), "transactions.csv") != tablesRead.end();
  auto readOrder = [&](std::string_view file) { return std::find(tablesRead.begin(), tablesRead.end(), file) - tablesRead.begin(); };
  // The first places of receipt-unknown in file order, and how many there are.
  struct Unknown {
    std::ptrdiff_t order;
    Place place;
    const Closing* closing;
    uint64_t fingerprint;
  };
  auto earlier = [](const Unknown& a, const Unknown& b) {
    return std::tie(a.order, a.place.line) < std::tie(b.order, b.place.line);
  };
  std::vector<Unknown> unknown;
  int64_t unknownCount = 0, disagreeing = 0;
  for (Closing* closing : closings) {
    if (closing->rows == 0) continue;  // closing-unknown says it
    if (closing->rows == 1) ReportDoubles(*closing);
    if (!receiptsRead) continue;
    ReportRange(*closing);
    receipts_.At(*closing).book.ForEach([&](const ReceiptBook::Entry& entry) {
      if (IsReceipt(entry.state)) {
        disagreeing += ReceiptState::Of(entry.state).Disagrees() ? 1 : 0;
        return;
      }
      std::string_view file = FileOfNumber((entry.state >> kFileShift) & kFileMask);
      Place place{file, static_cast<int64_t>(entry.state & kLineMask), ColumnNumber(file, "BON_ID")};
      ++unknownCount;
      unknown.push_back({readOrder(file), place, closing, entry.fingerprint});
      std::push_heap(unknown.begin(), unknown.end(), earlier);
      if (unknown.size() > Findings::kPlacesPerRule) {
        std::pop_heap(unknown.begin(), unknown.end(), earlier);
        unknown.pop_back();
      }
    });
  }
  std::sort(unknown.begin(), unknown.end(), earlier);
  for (const Unknown& u : unknown) {
    auto receiptId = ReceiptBook::ReceiptIdOf(u.fingerprint);
    findings_.Add(About(*u.closing, {RuleId::ReceiptUnknown, std::string(u.place.file), u.place.line, u.place.column,
                   (receiptId ? "BON_ID " + *receiptId + " ohne Beleg" : std::string("BON_ID ohne Beleg")) +
                       " in transactions.csv, " + ClosingName(*u.closing)}));
  }
  findings_.AddUnlisted(RuleId::ReceiptUnknown, unknownCount - static_cast<int64_t>(unknown.size()));
  ReportSums(disagreeing);
}

void ReceiptRules::ReportDoubles(const Closing& closing) {
  const Receipts& receipts = receipts_.At(closing);
  for (const Finding& place : receipts.doublePlaces) findings_.Add(place);
  findings_.AddUnlisted(RuleId::ReceiptIdDoubled, receipts.doubles - static_cast<int64_t>(receipts.doublePlaces.size()));
}

void ReceiptRules::ReportRange(const Closing& closing) {
  Receipts& receipts = receipts_[closing];
  for (auto [id, column] : {std::pair{&receipts.firstReceipt, "Z_START_ID"}, std::pair{&receipts.lastReceipt, "Z_ENDE_ID"}}) {
    if (id->empty()) continue;
    ReceiptBook::Entry* entry = receipts.book.Find(ReceiptBook::Fingerprint(*id));
    if (entry && IsReceipt(entry->state)) continue;
    findings_.Add(About(closing, {RuleId::ClosingRange, "cashpointclosing.csv", closing.line, ColumnNumber("cashpointclosing.csv", column),
                   std::string(column) + " " + *id + ": kein Beleg in transactions.csv, " + ClosingName(closing)}));
  }
}

// The suspects that still disagree with all VAT records read, then the
// count of all that disagree.
void ReceiptRules::ReportSums(int64_t disagreeing) {
  int64_t listed = 0;
  for (const Suspect& suspect : suspects_) {
    if (suspect.closing->rows == 0) continue;
    ReceiptBook::Entry* entry = receipts_[*suspect.closing].book.Find(suspect.fingerprint);
    ReceiptState receipt = ReceiptState::Of(entry->state);
    if (!receipt.Disagrees()) continue;
    ++listed;
    findings_.Add(About(*suspect.closing, {RuleId::ReceiptSum, std::string(suspect.place.file), suspect.place.line, suspect.place.column,
                   "BON_ID " + suspect.receiptId + ", " + ClosingName(*suspect.closing) + ": UMS_BRUTTO weicht um " +
                       CentsText(receipt.difference) + " von der Summe der BON_BRUTTO aus " +
                       std::to_string(receipt.vatRecords) + " Datensätzen ab"}));
  }
  findings_.AddUnlisted(RuleId::ReceiptSum, disagreeing - listed);
}

}  // namespace

KOMBIVA_TABLE_RULE(ReceiptRules)

}  // namespace kombiva::check
