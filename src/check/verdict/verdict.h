#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/check_summary.h"
#include "check/findings.h"
#include "check/provenance.h"
#include "check/verdict/closing_problems.h"
#include "check/verdict/corrections_made.h"

namespace kombiva::check {

// The kinds (rules) and places of the findings of one severity.
struct SeverityCount {
  int64_t kinds = 0;
  int64_t places = 0;
};

// The closings of one register: Z-Nr. and days from first to last.
struct RegisterCoverage {
  std::string registerId;
  int64_t firstNumber = 0;
  int64_t lastNumber = 0;
  std::string firstDay, lastDay;  // ISO
};

// What the check of a total file found, decided once. The Prüfbericht, the
// window, the command line and the JSON say it from here (verdict_text.h
// has its sentences) and count nothing themselves.
struct Verdict {
  enum class State {
    Clean,         // no errors, no warnings; notes explain themselves
    WarningsOnly,  // the auditor will ask, but the total file is sound
    Problems,      // errors: the import fails or the total file is wrong for its period
  };
  State state = State::Clean;
  SeverityCount errors, warnings, notes;
  // Missing, doubled and reused closings, register by register and by Z-Nr.
  std::vector<ClosingProblem> closingProblems;
  // The inputs chosen twice that hold no closing, by their bare names; the
  // doubled closings name the others.
  std::vector<std::string> inputsChosenTwice;
  // The tables without which the total file can't be right, by their
  // file names (MissingTableSentence says each).
  std::vector<std::string> tablesMissing;
  // The places of errors that none of the above tells.
  int64_t otherErrors = 0;
  std::vector<RegisterCoverage> coverage;  // the registers that have closings
  // What the merge changed, kind by kind; none for a total file checked on
  // its own.
  std::vector<CorrectionSummary> corrections;

  const SeverityCount& CountOf(Severity severity) const;
  // Missing: the closings missing; otherwise the problems of that kind.
  int64_t ClosingsOf(ClosingProblem::Kind kind) const;
};

// `findings` are the check's and, after a merge, the run's; `provenance`
// names the inputs of a merge (none for a total file checked on its own).
Verdict DecideVerdict(const Findings& findings, const CheckSummary& summary, const Provenance& provenance);

}  // namespace kombiva::check
