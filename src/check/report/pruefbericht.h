#pragma once

#include <string>

#include "check/provenance.h"
#include "check/report/report_model.h"
#include "check/total_file_check.h"
#include "check/verdict/verdict.h"

namespace kombiva::check {

// What the report says about its own making.
struct ReportFacts {
  std::string totalFileName;  // the total file's bare name
  std::string createdAt;      // "15.01.2026 um 14:03 Uhr"
  // The merge that wrote the total file: its inputs, and the total file's
  // size and SHA-256. Without one (a total file checked on its own) the
  // report names no inputs.
  const Provenance* provenance = nullptr;
};

// The Prüfbericht for a tax adviser, as data: the verdict with what to do,
// the period, the closings day by day, the registers with their totals,
// the findings by kind, and where the total file came from.
report::Report Pruefbericht(const CheckResult& result, const Verdict& verdict, const ReportFacts& facts);

// The id of a kind of finding's section: "regel-" and the rule's name, for
// a case that weighs otherwise than the rule's first row with its severity.
std::string RuleSectionId(RuleId id);

}  // namespace kombiva::check
