#include "check/receipt_book.h"

#include <algorithm>
#include <cstring>

namespace kombiva::check {
namespace {

// The fresh entries are sorted in once they are as many as the sorted ones
// (and at least this many), so that each entry is moved a few times only.
constexpr size_t kMinFreshBeforeCompaction = 4096;
constexpr size_t kFirstFreshSlots = 64;

uint64_t Mix(uint64_t value) {
  value ^= value >> 30;
  value *= 0xBF58476D1CE4E5B9u;
  value ^= value >> 27;
  value *= 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

}  // namespace

// Eight bytes at a time, each word mixed in; the length too, so that
// "1" and "1\0" differ.
uint64_t ReceiptBook::Fingerprint(std::string_view receiptId) {
  uint64_t hash = 0x9E3779B97F4A7C15u ^ receiptId.size();
  while (!receiptId.empty()) {
    uint64_t word = 0;
    size_t take = std::min<size_t>(receiptId.size(), sizeof word);
    std::memcpy(&word, receiptId.data(), take);
    hash = Mix(hash ^ word) + 0x9E3779B97F4A7C15u;
    receiptId.remove_prefix(take);
  }
  hash = Mix(hash);
  return hash == 0 ? 1 : hash;
}

ReceiptBook::Entry* ReceiptBook::Find(uint64_t fingerprint) {
  if (Entry* found = FindSorted(fingerprint)) return found;
  return added_ > 0 ? FindFresh(fingerprint) : nullptr;
}

// Interpolation first: where the fingerprint would lie if the keys between
// the bounds were spread evenly; a few rounds narrow it to a short stretch.
ReceiptBook::Entry* ReceiptBook::FindSorted(uint64_t fingerprint) {
  size_t lo = 0, hi = sorted_.size();  // the entry, if there, lies in [lo, hi)
  uint64_t low = 0, high = UINT64_MAX;  // and every key there in [low, high]
  for (int round = 0; round < 4 && hi - lo > 16; ++round) {
    double share = static_cast<double>(fingerprint - low) / (static_cast<double>(high - low) + 1.0);
    size_t at = std::min(lo + static_cast<size_t>(share * static_cast<double>(hi - lo)), hi - 1);
    uint64_t key = sorted_[at].fingerprint;
    if (key == fingerprint) return &sorted_[at];
    if (key < fingerprint) {
      lo = at + 1;
      low = key + 1;
    } else {
      hi = at;
      high = key - 1;
    }
  }
  auto found = std::lower_bound(sorted_.begin() + static_cast<std::ptrdiff_t>(lo),
                                sorted_.begin() + static_cast<std::ptrdiff_t>(hi), fingerprint,
                                [](const Entry& entry, uint64_t key) { return entry.fingerprint < key; });
  return found != sorted_.begin() + static_cast<std::ptrdiff_t>(hi) && found->fingerprint == fingerprint ? &*found
                                                                                                         : nullptr;
}

ReceiptBook::Entry* ReceiptBook::FindFresh(uint64_t fingerprint) {
  size_t mask = fresh_.size() - 1;
  for (size_t at = fingerprint & mask;; at = (at + 1) & mask) {
    if (fresh_[at].fingerprint == fingerprint) return &fresh_[at];
    if (fresh_[at].fingerprint == 0) return nullptr;
  }
}

// The free slot where the fingerprint goes.
ReceiptBook::Entry& ReceiptBook::Place(std::vector<Entry>& table, uint64_t fingerprint) {
  size_t mask = table.size() - 1;
  size_t at = fingerprint & mask;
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
}

}  // namespace kombiva::check
