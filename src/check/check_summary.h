#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/business_data.h"

namespace kombiva::check {

// One closing of a register: a key of cashpointclosing.csv, or one that
// only other tables name (rows 0).
struct ClosingSummary {
  std::string number;       // Z_NR as written
  std::optional<int64_t> numberValue;
  std::string created;      // Z_ERSTELLUNG
  std::string businessDay;  // Z_BUCHUNGSTAG; may be empty
  int64_t rows = 0;         // of cashpointclosing.csv; more than 1: doubled
  int64_t receipts = 0;     // receipts (BON_ID) of transactions.csv, each once
  int64_t grossRevenue = 0;  // sum of their UMS_BRUTTO, in hundred-thousandths
};

// The day a closing belongs to: Z_BUCHUNGSTAG, or the date of Z_ERSTELLUNG
// where the register leaves it empty; ISO.
inline std::string DayOf(const ClosingSummary& closing) {
  return closing.businessDay.empty() ? closing.created.substr(0, 10) : closing.businessDay;
}

// What a total file holds, register by register, for the report.
struct RegisterSummary {
  std::string registerId;  // Z_KASSE_ID
  int64_t closings = 0;    // different Z_NR
  int64_t firstNumber = 0;
  int64_t lastNumber = 0;
  std::vector<std::pair<int64_t, int64_t>> gaps;  // missing Z_NR, first and last of each gap
  int64_t doubles = 0;   // closing rows beyond the first of their Z_NR
  int64_t receipts = 0;  // receipts (BON_ID) of transactions.csv, each once
  int64_t grossRevenue = 0;  // sum of their UMS_BRUTTO, in hundred-thousandths
  std::vector<ClosingSummary> closingList;  // by Z_NR, then Z_ERSTELLUNG
};

struct CheckSummary {
  std::string firstClosingDate;  // date part of the earliest Z_ERSTELLUNG; empty without closings
  std::string lastClosingDate;
  std::vector<RegisterSummary> registers;  // by Z_KASSE_ID
  BusinessData business = {};  // whose the file is, from its master data
};

}  // namespace kombiva::check
