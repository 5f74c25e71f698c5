#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kombiva::check {

// What the checks across tables keep of one closing's receipts: 16 bytes
// per BON_ID, its 64-bit fingerprint and a state word that the caller
// gives its meaning. datapayment.csv, lines.csv and lines_vat.csv come
// before transactions.csv in a total file, so a BON_ID is kept from the
// first record that names it.
//
// Entries lie in a vector sorted by fingerprint, holding no more than they
// need; those added since the last compaction lie in a small hash table
// beside it until Compact() sorts them in.
class ReceiptBook {
 public:
  struct Entry {
    uint64_t fingerprint;
    uint64_t state;
  };

  // Never 0, which marks a free slot. Two BON_IDs that aren't plain
  // numbers share one by a chance of 2^-63.
  static uint64_t Fingerprint(std::string_view receiptId);
  // The BON_ID back, where the fingerprint holds it (a plain number).
  static std::optional<std::string> ReceiptIdOf(uint64_t fingerprint);

  // The entry of this fingerprint, or nullptr. Valid until the next Add
  // or Compact.
  Entry* Find(uint64_t fingerprint);
  // Adds an entry that Find didn't find.
  Entry& Add(uint64_t fingerprint, uint64_t state);
  // Sorts the added entries in and frees what held them.
  void Compact();
  // The same when they are many beside the sorted ones (an eighth), so that
  // it costs little: for a book whose records have passed for now.
  void CompactIfMany();
  bool HasAdded() const { return added_ > 0; }

  // Every entry, in no particular order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Entry& entry : sorted_) visit(entry);
    for (const Entry& entry : fresh_) {
      if (entry.fingerprint != 0) visit(entry);
    }
  }

 private:
  Entry* FindSorted(uint64_t fingerprint);
  Entry* FindFresh(uint64_t fingerprint);
  Entry& Place(std::vector<Entry>& table, uint64_t fingerprint);
  void GrowFresh();

  std::vector<Entry> sorted_;  // by fingerprint, each once
  std::vector<Entry> fresh_;   // open addressing, a power of two long; fingerprint 0 is free
  size_t added_ = 0;           // entries in fresh_
  size_t next_ = 0;            // in sorted_, after the entry last found
};

}  // namespace kombiva::check
