#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/check_summary.h"
#include "check/provenance.h"

namespace kombiva::check {

// A closing the user has to act on: missing, in the total file more than
// once, or sharing its Z_NR with another closing of its register.
struct ClosingProblem {
  enum class Kind { Missing, Doubled, Reused };
  Kind kind = Kind::Missing;
  std::string registerId;
  std::string number;      // Z_NR; Missing: the first missing one
  std::string lastNumber;  // Missing: the last missing one
  // Missing: the days of the closings before and after the gap; Doubled:
  // the closing's day; Reused: the day of each closing with that Z_NR.
  // A day is Z_BUCHUNGSTAG, or the date of Z_ERSTELLUNG where that is empty.
  std::vector<std::string> days;
  // Doubled: the bare names of the inputs that held the closing, in the
  // order chosen; empty when the total file was checked on its own.
  std::vector<std::string> inputs;

  // Missing: how many closings; otherwise 1.
  int64_t Count() const;
};

// One problem per closing (a gap is one), register by register and by Z_NR.
std::vector<ClosingProblem> ClosingProblems(const CheckSummary& summary, const Provenance& provenance);

}  // namespace kombiva::check
