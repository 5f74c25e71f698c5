#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/check_summary.h"
#include "check/rules/closing.h"

namespace kombiva::check {

// Every closing of the total file, found by the Z_KASSE_ID, Z_ERSTELLUNG
// and Z_NR that each record of every table carries: one entry per closing,
// whatever order the tables come in. The rules across tables keep what
// they need beside it.
class ClosingLedger {
 public:
  // The closing a record belongs to, its fields as written.
  struct ClosingKey {
    std::string_view registerId;
    std::string_view created;  // Z_ERSTELLUNG
    std::string_view number;   // Z_NR
    // The part of the record that holds the three: records of one closing
    // tend to write them alike, so these bytes find it again at once.
    std::string_view written;
  };

  // A record of cashpointclosing.csv: its closing has a row more.
  Closing& AddRow(const ClosingKey& key, std::string_view businessDay, int64_t line);
  // A record of another table; `file` outlives the ledger.
  Closing& AddRecord(const ClosingKey& key, std::string_view file, int64_t line);

  // Those of cashpointclosing.csv in its order, then those only other
  // tables name, in the order they were named.
  std::vector<Closing*> ClosingsInFileOrder();
  CheckSummary Summary() const;

  // One text for a register's Z_NR, however written: 7 and 007 are one.
  static std::string NumberKey(std::string_view registerId, std::string_view number);

 private:
  Closing& ClosingFor(const ClosingKey& key);

  std::unordered_map<std::string, Closing> closings_;  // by register, Z_NR and Z_ERSTELLUNG
  std::string firstDate_, lastDate_;
  // The closing of the last record: records come grouped by closing.
  std::string lastWritten_;
  Closing* current_ = nullptr;
};

}  // namespace kombiva::check
