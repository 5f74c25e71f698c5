#include "check/verdict/closing_problems.h"

#include <algorithm>
#include <optional>

#include "base/whole_number.h"
#include "platform/file_system.h"

namespace kombiva::check {
namespace {

// Z_NR 7 and 007 are one closing.
bool SameNumber(const std::string& a, const std::string& b) {
  std::optional<int64_t> valueA = WholeNumber(a), valueB = WholeNumber(b);
  return valueA && valueB ? *valueA == *valueB : a == b;
}

bool SameNumber(const ClosingSummary& a, const ClosingSummary& b) {
  return a.numberValue && b.numberValue ? *a.numberValue == *b.numberValue : a.number == b.number;
}

std::vector<std::string> InputsHolding(const std::string& registerId, const ClosingSummary& closing,
                                       const Provenance& provenance) {
  std::vector<std::string> names;
  for (const InputRecord& input : provenance.inputs) {
    for (const ClosingKeyText& key : input.closings) {
      if (key.registerId == registerId && key.created == closing.created && SameNumber(key.number, closing.number)) {
        names.push_back(platform::BareName(input.path));
      }
    }
  }
  return names;
}

const ClosingSummary* WithNumber(const RegisterSummary& entry, int64_t number) {
  for (const ClosingSummary& closing : entry.closingList) {
    if (closing.rows > 0 && closing.numberValue == number) return &closing;
  }
  return nullptr;
}

void AddGaps(const RegisterSummary& entry, std::vector<ClosingProblem>& problems) {
  for (const auto& [first, last] : entry.gaps) {
    ClosingProblem gap{ClosingProblem::Kind::Missing, entry.registerId, std::to_string(first), std::to_string(last),
                       {}, {}};
    for (int64_t neighbour : {first - 1, last + 1}) {
      const ClosingSummary* closing = WithNumber(entry, neighbour);
      gap.days.push_back(closing ? DayOf(*closing) : std::string());
    }
    problems.push_back(std::move(gap));
  }
}

// The closing list runs by Z_NR, then Z_ERSTELLUNG: the closings of one
// Z_NR stand together.
void AddDoubledAndReused(const RegisterSummary& entry, const Provenance& provenance,
                         std::vector<ClosingProblem>& problems) {
  const std::vector<ClosingSummary>& list = entry.closingList;
  for (size_t begin = 0, end = 0; begin < list.size(); begin = end) {
    std::vector<const ClosingSummary*> withRows;
    for (end = begin; end < list.size() && SameNumber(list[end], list[begin]); ++end) {
      if (list[end].rows > 0) withRows.push_back(&list[end]);
    }
    for (const ClosingSummary* closing : withRows) {
      if (closing->rows < 2) continue;
      problems.push_back({ClosingProblem::Kind::Doubled, entry.registerId, closing->number, {}, {DayOf(*closing)},
                          InputsHolding(entry.registerId, *closing, provenance)});
    }
    if (withRows.size() < 2) continue;
    ClosingProblem reused{ClosingProblem::Kind::Reused, entry.registerId, withRows.front()->number, {}, {}, {}};
    for (const ClosingSummary* closing : withRows) reused.days.push_back(DayOf(*closing));
    problems.push_back(std::move(reused));
  }
}

std::optional<int64_t> Position(const ClosingProblem& problem) { return WholeNumber(problem.number); }

}  // namespace

int64_t ClosingProblem::Count() const {
  if (kind != Kind::Missing) return 1;
  return *WholeNumber(lastNumber) - *WholeNumber(number) + 1;
}

std::vector<ClosingProblem> ClosingProblems(const CheckSummary& summary, const Provenance& provenance) {
  std::vector<ClosingProblem> problems;
  for (const RegisterSummary& entry : summary.registers) {
    const size_t begin = problems.size();
    AddGaps(entry, problems);
    AddDoubledAndReused(entry, provenance, problems);
    std::stable_sort(problems.begin() + static_cast<std::ptrdiff_t>(begin), problems.end(),
                     [](const ClosingProblem& a, const ClosingProblem& b) {
                       std::optional<int64_t> positionA = Position(a), positionB = Position(b);
                       return std::pair(!positionA, positionA.value_or(0)) < std::pair(!positionB, positionB.value_or(0));
                     });
  }
  return problems;
}

}  // namespace kombiva::check
