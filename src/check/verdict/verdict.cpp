#include "check/verdict/verdict.h"

#include <algorithm>

#include "base/saturating.h"
#include "platform/file_system.h"

namespace kombiva::check {
namespace {

// The rules whose findings the missing tables, the closing problems and the
// inputs chosen twice tell, one by one.
bool ToldOneByOne(RuleId rule) {
  return rule == RuleId::CoreTableMissing || rule == RuleId::ClosingGap || rule == RuleId::ClosingDoubled ||
         rule == RuleId::ClosingNumberReused || rule == RuleId::InputTwice;
}

SeverityCount CountOf(const Findings& findings, Severity severity) {
  return {findings.Kinds(severity), findings.Count(severity)};
}

bool HoldsClosings(const std::string& input, const Provenance& provenance) {
  return std::any_of(provenance.inputs.begin(), provenance.inputs.end(), [&](const InputRecord& record) {
    return record.path == input && !record.closings.empty();
  });
}

std::vector<std::string> InputsChosenTwiceAlone(const Findings& findings, const Provenance& provenance) {
  std::vector<std::string> names;
  for (const Findings::Group* group : findings.Groups()) {
    if (group->rule != RuleId::InputTwice) continue;
    for (const Finding& place : group->places) {
      if (!HoldsClosings(place.file, provenance)) names.push_back(platform::BareName(place.file));
    }
  }
  return names;
}

std::vector<RegisterCoverage> CoverageOf(const CheckSummary& summary) {
  std::vector<RegisterCoverage> coverage;
  for (const RegisterSummary& entry : summary.registers) {
    RegisterCoverage covered{entry.registerId, entry.firstNumber, entry.lastNumber, {}, {}};
    for (const ClosingSummary& closing : entry.closingList) {
      if (closing.rows == 0) continue;
      std::string day = DayOf(closing);
      if (covered.firstDay.empty() || day < covered.firstDay) covered.firstDay = day;
      if (day > covered.lastDay) covered.lastDay = day;
    }
    if (!covered.firstDay.empty()) coverage.push_back(std::move(covered));
  }
  return coverage;
}

}  // namespace

const SeverityCount& Verdict::CountOf(Severity severity) const {
  switch (severity) {
    case Severity::Error: return errors;
    case Severity::Warning: return warnings;
    case Severity::Note: break;
  }
  return notes;
}

int64_t Verdict::ClosingsOf(ClosingProblem::Kind kind) const {
  int64_t count = 0;
  for (const ClosingProblem& problem : closingProblems) {
    if (problem.kind == kind) count = SaturatingAdd(count, problem.Count());
  }
  return count;
}

Verdict DecideVerdict(const Findings& findings, const CheckSummary& summary, const Provenance& provenance) {
  Verdict verdict;
  verdict.errors = CountOf(findings, Severity::Error);
  verdict.warnings = CountOf(findings, Severity::Warning);
  verdict.notes = CountOf(findings, Severity::Note);
  verdict.closingProblems = ClosingProblems(summary, provenance);
  verdict.inputsChosenTwice = InputsChosenTwiceAlone(findings, provenance);
  verdict.otherErrors = verdict.errors.places;
  for (const Findings::Group* group : findings.Groups()) {
    if (ToldOneByOne(group->rule)) verdict.otherErrors -= group->count;
    if (group->rule != RuleId::CoreTableMissing) continue;
    for (const Finding& place : group->places) verdict.tablesMissing.push_back(place.file);
  }
  verdict.coverage = CoverageOf(summary);
  verdict.corrections = SummarizeCorrections(provenance);
  if (verdict.errors.places > 0 || !verdict.closingProblems.empty()) {
    verdict.state = Verdict::State::Problems;
  } else if (verdict.warnings.places > 0) {
    verdict.state = Verdict::State::WarningsOnly;
  }
  return verdict;
}

}  // namespace kombiva::check
