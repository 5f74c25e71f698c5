#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.h"

namespace kombiva::check {

// Where a record stands, for a finding made later. `file` is a table's URL,
// which lives as long as the check.
struct Place {
  std::string_view file;
  int64_t line = 0;
  int column = 0;
};

// One closing as the ledger knows it: a row of cashpointclosing.csv and
// every record of the other tables with the same Z_KASSE_ID, Z_ERSTELLUNG
// and Z_NR. What a rule keeps of a closing beyond this, it keeps itself
// (PerClosing).
struct Closing {
  size_t index = 0;  // 0, 1, ... in the order the closings were first seen
  std::string registerId;
  std::string created;  // Z_ERSTELLUNG
  std::string number;   // Z_NR as first written
  std::optional<int64_t> numberValue;

  // cashpointclosing.csv
  int64_t line = 0;  // of the first row; 0: none
  int64_t rows = 0;
  std::string businessDay;  // Z_BUCHUNGSTAG

  // The other tables
  std::string_view referenceFile;  // of the first record
  int64_t referenceLine = 0;
  int64_t references = 0;

  // For the summary: transactions.csv, each BON_ID once (the receipt rules
  // count them).
  int64_t receiptCount = 0, grossRevenue = 0;
};

// What a rule keeps per closing, found by the closing's index. A deque
// grows without moving what it holds or keeping room in reserve.
template <typename T>
class PerClosing {
 public:
  T& operator[](const Closing& closing) {
    if (closing.index >= data_.size()) data_.resize(closing.index + 1);
    return data_[closing.index];
  }
  // What was kept, or an empty T.
  const T& At(const Closing& closing) const {
    static const T kNothing{};
    return closing.index < data_.size() ? data_[closing.index] : kNothing;
  }

 private:
  std::deque<T> data_;
};

// The finding, as one about this closing.
inline Finding About(const Closing& closing, Finding finding) {
  finding.closing = ClosingKeyText{closing.registerId, closing.created, closing.number};
  return finding;
}

// "Kasse K1, Z_NR 7"
inline std::string ClosingName(const Closing& closing) {
  return "Kasse " + closing.registerId + ", Z_NR " + closing.number;
}

}  // namespace kombiva::check
