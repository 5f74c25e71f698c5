#include "check/rules/receipt_book.h"

#include <algorithm>
#include <cstring>

namespace kombiva::check {
namespace {

// The fresh entries are sorted in once they are as many as the sorted ones
// (and at least this many), so that each entry is moved a few times only.
constexpr size_t kMinFreshBeforeCompaction = 4096;
constexpr size_t kFirstFreshSlots = 64;
// Decimal BON_IDs up to this long are numbers below 2^60.
constexpr size_t kMaxDecimalDigits = 18;
constexpr uint64_t kHashed = uint64_t{1} << 63;

uint64_t Mix(uint64_t value) {
  value ^= value >> 30;
  value *= 0xBF58476D1CE4E5B9u;
  value ^= value >> 27;
  value *= 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

}  // namespace

// A BON_ID written as a plain decimal number, the common kind, is its own
// fingerprint (plus one, so never 0) and keeps its order; any other is
// hashed, eight bytes at a time, into the upper half.
uint64_t ReceiptBook::Fingerprint(std::string_view receiptId) {
  bool decimal = !receiptId.empty() && receiptId.size() <= kMaxDecimalDigits && (receiptId[0] != '0' || receiptId.size() == 1);
  uint64_t number = 0;
  for (size_t i = 0; decimal && i < receiptId.size(); ++i) {
    decimal = receiptId[i] >= '0' && receiptId[i] <= '9';
    number = number * 10 + static_cast<uint64_t>(receiptId[i] - '0');
  }
  if (decimal) return number + 1;
  uint64_t hash = 0x9E3779B97F4A7C15u ^ receiptId.size();
  while (!receiptId.empty()) {
    uint64_t word = 0;
    size_t take = std::min<size_t>(receiptId.size(), sizeof word);
    std::memcpy(&word, receiptId.data(), take);
    hash = Mix(hash ^ word) + 0x9E3779B97F4A7C15u;
    receiptId.remove_prefix(take);
  }
  return Mix(hash) | kHashed;
}

std::optional<std::string> ReceiptBook::ReceiptIdOf(uint64_t fingerprint) {
  if (fingerprint & kHashed) return std::nullopt;
  return std::to_string(fingerprint - 1);
}

ReceiptBook::Entry* ReceiptBook::Find(uint64_t fingerprint) {
  if (Entry* found = FindSorted(fingerprint)) return found;
  return added_ > 0 ? FindFresh(fingerprint) : nullptr;
}

// Tables tend to list a closing's receipts in one order, so the entry after
// the last one found comes first; a new receipt tends to lie beyond them all.
ReceiptBook::Entry* ReceiptBook::FindSorted(uint64_t fingerprint) {
  if (sorted_.empty() || fingerprint > sorted_.back().fingerprint) return nullptr;
  if (next_ < sorted_.size() && sorted_[next_].fingerprint == fingerprint) return &sorted_[next_++];
  auto found = std::lower_bound(sorted_.begin(), sorted_.end(), fingerprint,
                                [](const Entry& entry, uint64_t key) { return entry.fingerprint < key; });
  if (found->fingerprint != fingerprint) return nullptr;
  next_ = static_cast<size_t>(found - sorted_.begin()) + 1;
  return &*found;
}

ReceiptBook::Entry* ReceiptBook::FindFresh(uint64_t fingerprint) {
  size_t mask = fresh_.size() - 1;
  for (size_t at = Mix(fingerprint) & mask;; at = (at + 1) & mask) {
    if (fresh_[at].fingerprint == fingerprint) return &fresh_[at];
    if (fresh_[at].fingerprint == 0) return nullptr;
  }
}

// The free slot where the fingerprint goes.
ReceiptBook::Entry& ReceiptBook::Place(std::vector<Entry>& table, uint64_t fingerprint) {
  size_t mask = table.size() - 1;
  size_t at = Mix(fingerprint) & mask;
  while (table[at].fingerprint != 0) at = (at + 1) & mask;
  return table[at];
}

ReceiptBook::Entry& ReceiptBook::Add(uint64_t fingerprint, uint64_t state) {
  if (added_ >= std::max(sorted_.size(), kMinFreshBeforeCompaction)) Compact();
  if ((added_ + 1) * 2 > fresh_.size()) GrowFresh();
  Entry& entry = Place(fresh_, fingerprint);
  entry = {fingerprint, state};
  ++added_;
  return entry;
}

void ReceiptBook::GrowFresh() {
  std::vector<Entry> grown(std::max(fresh_.size() * 2, kFirstFreshSlots), Entry{0, 0});
  for (const Entry& entry : fresh_) {
    if (entry.fingerprint != 0) Place(grown, entry.fingerprint) = entry;
  }
  fresh_ = std::move(grown);
}

void ReceiptBook::CompactIfMany() {
  if (added_ > 0 && added_ * 8 >= sorted_.size()) Compact();
}

// The merged vector is made to measure, and the old one and the hash table
// are freed: the book holds 16 bytes per receipt between compactions.
void ReceiptBook::Compact() {
  if (added_ == 0) return;
  std::vector<Entry> fresh;
  fresh.reserve(added_);
  for (const Entry& entry : fresh_) {
    if (entry.fingerprint != 0) fresh.push_back(entry);
  }
  fresh_ = std::vector<Entry>();
  added_ = 0;
  auto byFingerprint = [](const Entry& a, const Entry& b) { return a.fingerprint < b.fingerprint; };
  std::sort(fresh.begin(), fresh.end(), byFingerprint);
  std::vector<Entry> merged;
  merged.reserve(sorted_.size() + fresh.size());
  std::merge(sorted_.begin(), sorted_.end(), fresh.begin(), fresh.end(), std::back_inserter(merged), byFingerprint);
  sorted_ = std::move(merged);
  next_ = 0;
}

}  // namespace kombiva::check
