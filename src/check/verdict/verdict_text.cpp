#include "check/verdict/verdict_text.h"

#include <algorithm>
#include <set>

#include "check/verdict/german_text.h"

namespace kombiva::check {
namespace {

using Kind = ClosingProblem::Kind;

constexpr size_t kSubjectsPerParagraph = 5;

// "<headline>: a; b; c … und 3 weitere. <advice>"
std::string ProblemParagraph(const std::string& headline, const std::vector<std::string>& subjects,
                             std::string_view advice) {
  std::vector<std::string> shown(subjects.begin(),
                                 subjects.begin() + static_cast<std::ptrdiff_t>(std::min(subjects.size(), kSubjectsPerParagraph)));
  std::string text = headline + ": " + Listed(shown, "; ", "; ");
  if (subjects.size() > shown.size()) text += " … und " + std::to_string(subjects.size() - shown.size()) + " weitere";
  return advice.empty() ? text + "." : text + ". " + std::string(advice);
}

std::vector<std::string> SubjectsOf(const Verdict& verdict, Kind kind) {
  std::vector<std::string> subjects;
  for (const ClosingProblem& problem : verdict.closingProblems) {
    if (problem.kind == kind) subjects.push_back(ClosingProblemSubject(problem));
  }
  return subjects;
}

// "02.01.–31.01.2026", "30.12.2025–02.01.2026", "02.01.2026"
std::string DayRange(const std::string& first, const std::string& last) {
  std::string from = GermanDate(first);
  std::string to = GermanDate(last);
  if (from == to) return from;
  bool sameYear = from.size() == 10 && to.size() == 10 && from.substr(6) == to.substr(6);
  return (sameYear ? from.substr(0, 6) : from) + "–" + to;
}

std::string NumberRange(int64_t first, int64_t last) {
  return first == last ? std::to_string(first) : std::to_string(first) + " bis " + std::to_string(last);
}

// "Keine Lücken und keine doppelten Kassenabschlüsse (Kasse K1: Z-Nr. 1 bis
// 30, 02.01.–31.01.2026)." A missing first or last closing can't be seen:
// the sentence names the range that is whole.
std::string CoverageSentence(const Verdict& verdict) {
  if (verdict.coverage.empty()) return "Die Gesamtdatei enthält keine Kassenabschlüsse.";
  std::vector<std::string> registers;
  for (const RegisterCoverage& covered : verdict.coverage) {
    registers.push_back("Kasse " + covered.registerId + ": Z-Nr. " +
                        NumberRange(covered.firstNumber, covered.lastNumber) + ", " +
                        DayRange(covered.firstDay, covered.lastDay));
  }
  return "Keine Lücken und keine doppelten Kassenabschlüsse (" + Listed(registers, "; ", "; ") + ").";
}

// How many inputs to remove: those that held a doubled closing after
// another one had, and those chosen twice without closings. A total file
// checked on its own names no inputs: a daily export holds one closing.
int64_t InputsToRemove(const Verdict& verdict) {
  std::set<std::string> names(verdict.inputsChosenTwice.begin(), verdict.inputsChosenTwice.end());
  int64_t unnamed = 0;
  for (const ClosingProblem& problem : verdict.closingProblems) {
    if (problem.kind != Kind::Doubled) continue;
    if (problem.inputs.size() < 2) ++unnamed;
    for (size_t i = 1; i < problem.inputs.size(); ++i) names.insert(problem.inputs[i]);
  }
  return static_cast<int64_t>(names.size()) + unnamed;
}

}  // namespace

std::string CountsText(const Verdict& verdict) {
  std::vector<std::string> parts;
  for (Severity severity : {Severity::Error, Severity::Warning, Severity::Note}) {
    const SeverityCount& count = verdict.CountOf(severity);
    std::string part = Counted(count.kinds, SeverityWords(severity));
    if (count.places > 0) part += " (" + Counted(count.places, words::kPlace) + ")";
    parts.push_back(part);
  }
  return Listed(parts, " · ", " · ");
}

std::string ClosingProblemSubject(const ClosingProblem& problem) {
  std::string text = "Kasse " + problem.registerId + ", Z-Nr. " + problem.number;
  switch (problem.kind) {
    case ClosingProblem::Kind::Missing:
      if (problem.Count() > 1) text += " bis " + problem.lastNumber;
      if (problem.days.size() == 2 && !problem.days[0].empty() && !problem.days[1].empty()) {
        text += " (zwischen den Abschlüssen vom " + GermanDate(problem.days[0]) + " und vom " +
                GermanDate(problem.days[1]) + ")";
      }
      return text;
    case ClosingProblem::Kind::Doubled: {
      text += " vom " + GermanDate(problem.days.front());
      std::vector<std::string> inputs;
      for (const std::string& input : problem.inputs) inputs.push_back(Quoted(input));
      return inputs.empty() ? text : text + " (in " + Listed(inputs) + ")";
    }
    case ClosingProblem::Kind::Reused: {
      std::vector<std::string> days;
      for (const std::string& day : problem.days) days.push_back("vom " + GermanDate(day));
      return text + " (Abschlüsse " + Listed(days) + ")";
    }
  }
  return text;
}
std::string MissingTableSentence(std::string_view url) {
  std::string_view what = url == "cashpointclosing.csv" ? "Kassenabschlüsse"
                          : url == "transactions.csv"   ? "Belege"
                          : url == "vat.csv"            ? "Steuersätze"
                                                        : "";
  if (what.empty()) return {};
  return "Die Gesamtdatei enthält keine " + std::string(what) + " (" + std::string(url) + " fehlt).";
}

std::vector<std::string> ProblemParagraphs(const Verdict& verdict) {
  std::vector<std::string> paragraphs;
  for (const std::string& table : verdict.tablesMissing) paragraphs.push_back(MissingTableSentence(table));
  if (int64_t missing = verdict.ClosingsOf(Kind::Missing); missing > 0) {
    paragraphs.push_back(ProblemParagraph(Counted(missing, words::kClosingsMissing), SubjectsOf(verdict, Kind::Missing),
                                          Counted(missing, words::kAddExports)));
  }
  // Whoever removes the doubled inputs removes the doubled closings too.
  int64_t doubled = verdict.ClosingsOf(Kind::Doubled);
  int64_t twice = static_cast<int64_t>(verdict.inputsChosenTwice.size());
  std::string remove = Counted(InputsToRemove(verdict), words::kRemoveInputs);
  if (doubled > 0) {
    paragraphs.push_back(ProblemParagraph(Counted(doubled, words::kClosingsDoubled), SubjectsOf(verdict, Kind::Doubled),
                                          twice > 0 ? "" : remove));
  }
  if (twice > 0) {
    std::vector<std::string> names;
    for (const std::string& name : verdict.inputsChosenTwice) names.push_back(Quoted(name));
    paragraphs.push_back(ProblemParagraph(Counted(twice, words::kInputsChosenTwice), names, remove));
  }
  if (int64_t reused = verdict.ClosingsOf(Kind::Reused); reused > 0) {
    paragraphs.push_back(ProblemParagraph(Counted(reused, words::kNumbersReused), SubjectsOf(verdict, Kind::Reused),
                                          "Klären Sie mit dem Hersteller der Kasse, welcher Abschluss gilt; Kombiva "
                                          "übernimmt beide unverändert."));
  }
  if (verdict.otherErrors > 0) {
    paragraphs.push_back(std::string(paragraphs.empty() ? "Die Prüfung hat " : "Die Prüfung hat außerdem ") +
                         Counted(verdict.otherErrors, words::kError) +
                         " gefunden, die den Datenimport verhindern oder verfälschen können (siehe Befunde). Wenden "
                         "Sie sich mit dem Prüfbericht an den Hersteller der Kasse.");
  }
  return paragraphs;
}

std::vector<std::string> VerdictParagraphs(const Verdict& verdict) {
  std::vector<std::string> paragraphs;
  bool closingsAtFault = !verdict.closingProblems.empty() || !verdict.inputsChosenTwice.empty();
  if (!closingsAtFault && verdict.tablesMissing.empty()) paragraphs.push_back(CoverageSentence(verdict));
  for (std::string& paragraph : ProblemParagraphs(verdict)) paragraphs.push_back(std::move(paragraph));
  if (verdict.state != Verdict::State::Problems && !verdict.coverage.empty()) {
    paragraphs.push_back("Die Prüfung hat nichts gefunden, was den Datenimport verhindert oder verfälscht.");
  }
  return paragraphs;
}

std::string VerdictStatus(const Verdict& verdict) {
  switch (verdict.state) {
    case Verdict::State::Clean: return "Prüfung ohne Befund.";
    case Verdict::State::WarningsOnly:
      return "Prüfung: " + Counted(verdict.warnings.places, words::kWarning) + " (siehe Prüfbericht).";
    case Verdict::State::Problems: break;
  }
  std::vector<std::string> parts;
  auto add = [&](int64_t count, const Words& words) {
    if (count > 0) parts.push_back(Counted(count, words));
  };
  add(static_cast<int64_t>(verdict.tablesMissing.size()), words::kTablesMissingShort);
  const int64_t missing = verdict.ClosingsOf(Kind::Missing);
  add(missing, words::kClosingsMissingShort);
  add(verdict.ClosingsOf(Kind::Doubled), missing > 0 ? words::kClosingsDoubledBehindMissing : words::kClosingsDoubledShort);
  add(static_cast<int64_t>(verdict.inputsChosenTwice.size()), words::kInputsChosenTwiceShort);
  add(verdict.ClosingsOf(Kind::Reused), words::kNumbersReusedShort);
  add(verdict.otherErrors, words::kError);
  return "die Prüfung hat Probleme gefunden: " + Listed(parts, ", ", ", ") + " (siehe Prüfbericht).";
}

}  // namespace kombiva::check
