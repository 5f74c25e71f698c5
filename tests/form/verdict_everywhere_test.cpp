// One verdict, said the same everywhere: for each case of closing problems,
// the Prüfbericht, the window's box and status line, kombiva-cli's summary
// and the JSON name the same counts and the same closings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/cli/check_command.h"
#include "app/form/check_texts.h"
#include "archive/stream.h"
#include "check/report/findings_text.h"
#include "check/report/pruefbericht.h"
#include "check/total_file_check.h"
#include "check/verdict/input_facts.h"
#include "crafted_total.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using check::InputFact;
using test::CraftedTotal;

// One closing problem as the JSON lists it ("kind K1 number"), together with the phrase that the
// box, the question and the merge summary must each contain.
struct Problem {
  std::string kind;  // as the JSON names it
  std::string number;
  std::string subject;  // the closing as every front end names it
};

struct Case {
  const char* what;
  // Builds the case's total file, inputs and run findings before the check; most cases leave the
  // latter two empty.
  std::function<void(CraftedTotal&, check::Provenance&, check::Findings&)> make;
  // The counts as the banner states them, errors first; the test reads the first character as the
  // error count.
  std::string counts;
  std::vector<Problem> problems;
  std::string rows;    // the marked rows of the closings by day
  std::string status;  // behind the run's status
};

// The span in which Z-Nr. 3 is reported missing, shared by two cases.
const char kDays13[] = " (zwischen den Abschlüssen vom 03.01.2026 und vom 05.01.2026)";

std::vector<Case> Cases() {
  auto inputs = [](check::Provenance& provenance, std::vector<std::pair<std::string, int>> held) {
    for (const auto& [name, number] : held) {
      // Input number n holds a closing from day n+1 of January, so only single digits give a valid
      // date; 1 gives "2026-01-02T18:00:00".
      std::string day = "2026-01-0" + std::to_string(number + 1) + "T18:00:00";
      // Each input lists one closing of register K1 with its day and Z-Nr., so a doubled closing's
      // subject can name the inputs it came from.
      provenance.inputs.push_back({"exporte/" + name, 100, "", {{"K1", day, std::to_string(number)}}});
    }
  };
  return {
      {"none", [](CraftedTotal&, check::Provenance&, check::Findings&) {},
       "0 Fehler · 0 Warnungen · 0 Hinweise", {}, "", "Prüfung ohne Befund."},
      {"missing", [](CraftedTotal& total, check::Provenance&, check::Findings&) { total.AppendClosingAgain(4); },
       "1 Fehler (1 Stelle) · 0 Warnungen · 0 Hinweise",
       {{"missing", "3", std::string("Kasse K1, Z-Nr. 3") + kDays13}},
       "missing ", "die Prüfung hat Probleme gefunden: 1 Kassenabschluss fehlt (siehe Prüfbericht)."},
      {"several missing",
       [](CraftedTotal& total, check::Provenance&, check::Findings&) {
         total.AppendClosingAgain(4);
         // Two gaps give one error in two places but three missing closings, Z-Nr. 3 and 5 to 6,
         // and the status counts the three.
         total.AppendClosingAgain(7);
       },
       "1 Fehler (2 Stellen) · 0 Warnungen · 0 Hinweise",
       {{"missing", "3", std::string("Kasse K1, Z-Nr. 3") + kDays13},
        {"missing", "5", "Kasse K1, Z-Nr. 5 bis 6 (zwischen den Abschlüssen vom 05.01.2026 und vom 08.01.2026)"}},
       "missing missing ", "die Prüfung hat Probleme gefunden: 3 Kassenabschlüsse fehlen (siehe Prüfbericht)."},
      {"doubled",
       [&](CraftedTotal& total, check::Provenance& provenance, check::Findings&) {
         total.AppendClosingAgain(1);
         // Closing 1 appears in two inputs, and the subject names both by their bare names in
         // input order.
         inputs(provenance, {{"a.tgz", 1}, {"b.tgz", 2}, {"a - Kopie.tgz", 1}});
       },
       "1 Fehler (1 Stelle) · 0 Warnungen · 0 Hinweise",
       {{"doubled", "1", "Kasse K1, Z-Nr. 1 vom 02.01.2026 (in „a.tgz“ und „a - Kopie.tgz“)"}},
       "doubled ", "die Prüfung hat Probleme gefunden: 1 Kassenabschluss ist doppelt (siehe Prüfbericht)."},
      {"reused",
       [](CraftedTotal& total, check::Provenance&, check::Findings&) {
         // The repeated Z-Nr. 2 gets other Z_ERSTELLUNG and Z_BUCHUNGSTAG values, and both of its
         // closings become rows marked reused.
         total.AppendClosingAgain(2, {{"Z_ERSTELLUNG", "\"2026-01-04T18:00:00\""}, {"Z_BUCHUNGSTAG", "\"2026-01-04\""}});
       },
       "1 Fehler (1 Stelle) · 0 Warnungen · 0 Hinweise",
       {{"reused", "2", "Kasse K1, Z-Nr. 2 (Abschlüsse vom 03.01.2026 und vom 04.01.2026)"}},
       "reused reused ", "die Prüfung hat Probleme gefunden: 1 Z-Nr. ist mehrfach vergeben (siehe Prüfbericht)."},
      // An input chosen twice puts its closing in twice: an error of its
      // own, told by that closing; a file replaced in an input and a file
      // left out weigh as the rule table says.
      {"with run findings",
       [&](CraftedTotal& total, check::Provenance& provenance, check::Findings& run) {
         total.AppendClosingAgain(1);
         inputs(provenance, {{"a.tgz", 1}, {"b.tgz", 2}, {"a.tgz", 1}});
         // These run findings raise the counts to 2 errors, 1 warning and 1 note, yet the closing
         // problems, rows and status stay those of the doubled case.
         run.Add(check::FindingOf({InputFact::Kind::ChosenTwice, "exporte/a.tgz", {}, "exporte/a.tgz"}));
         run.Add(check::FindingOf({InputFact::Kind::ExportFileReplaced, "exporte/b.tgz", "LINES.CSV", "lines.csv"}));
         run.Add(check::FindingOf({InputFact::Kind::FileLeftOut, "exporte/b.tgz", "liesmich.txt"}));
       },
       "2 Fehler (2 Stellen) · 1 Warnung (1 Stelle) · 1 Hinweis (1 Stelle)",
       {{"doubled", "1", "Kasse K1, Z-Nr. 1 vom 02.01.2026 (in „a.tgz“ und „a.tgz“)"}},
       "doubled ", "die Prüfung hat Probleme gefunden: 1 Kassenabschluss ist doppelt (siehe Prüfbericht)."},
      {"errors only",
       [](CraftedTotal& total, check::Provenance&, check::Findings&) {
         // A bad record with no closing problem still makes the verdict problems, and the status
         // falls back to the count of errors.
         total.Append("lines.csv", CraftedTotal::Record("lines.csv", 2) + ";");
       },
       "1 Fehler (1 Stelle) · 0 Warnungen · 0 Hinweise", {}, "", "die Prüfung hat Probleme gefunden: 1 Fehler (siehe Prüfbericht)."},
  };
}

// A missing id fails the test with that id in the message.
const check::report::Section& SectionWithId(const check::report::Report& report, const std::string& id) {
  auto found = std::find_if(report.sections.begin(), report.sections.end(),
                            [&](const check::report::Section& section) { return section.id == id; });
  EXPECT_NE(found, report.sections.end()) << id;
  return *found;
}

// The report's verdict box, a paragraph a line, its banner first.
std::string VerdictBox(const check::report::Report& report) {
  std::string text;
  for (const auto& block : SectionWithId(report, "ergebnis").blocks) {
    // Only Box blocks count, one line per paragraph, so the banner's counts end at the first
    // newline the test checks for.
    if (const auto* box = std::get_if<check::report::Box>(&block)) {
      for (const auto& paragraph : box->paragraphs) text += paragraph.text + "\n";
    }
  }
  return text;
}

// The rows of the closings by day, by their kind: "missing doubled …".
std::string MarkedRows(const check::report::Report& report) {
  std::string kinds;
  for (const auto& block : SectionWithId(report, "abschluesse").blocks) {
    const auto* table = std::get_if<check::report::Table>(&block);
    if (!table) continue;
    for (const auto& row : table->rows) {
      // A closings table with no marked rows gives "", as the none case expects.
      if (row.kind == check::report::RowKind::Missing) kinds += "missing ";
      if (row.kind == check::report::RowKind::Doubled) kinds += "doubled ";
      if (row.kind == check::report::RowKind::Reused) kinds += "reused ";
    }
  }
  return kinds;
}

// The JSON read by Python: the counts as the banner says them, then the
// closing problems, a line each.
std::string JsonAsRead(const std::string& json) {
  // The script rebuilds the banner from the JSON: for each severity, the number of kinds in
  // singular or plural, then the places in brackets only when non-zero, joined by " · ". For
  // example, 1 error kind in 2 places reads "1 Fehler (2 Stellen)". It writes UTF-8 bytes to
  // stdout, then prints one line "kind register number" per closing problem.
  test::ScratchFolder scratch;
  test::WriteFile(scratch / "verdict.json", json);
  test::WriteFile(scratch / "read.py",
                  "import json, sys\n"
                  "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                  "def part(severity, one, many):\n"
                  "    kinds, places = d['kinds'][severity], d[severity]\n"
                  "    text = '%d %s' % (kinds, one if kinds == 1 else many)\n"
                  "    return text + (' (%d %s)' % (places, 'Stelle' if places == 1 else 'Stellen') if places else '')\n"
                  "sys.stdout.buffer.write((' \u00b7 '.join([part('errors', 'Fehler', 'Fehler'),\n"
                  "    part('warnings', 'Warnung', 'Warnungen'), part('notes', 'Hinweis', 'Hinweise')]) + '\\n').encode())\n"
                  "for p in d['closingProblems']:\n"
                  "    print(p['kind'], p['register'], p['number'])\n");
  // The whole output is compared, so an extra closing problem in the JSON fails the case.
  return test::RunCommand("python3 " + test::ShellQuote(scratch / "read.py") + " " +
                          test::ShellQuote(scratch / "verdict.json"))
      .output;
}

TEST(VerdictEverywhereTest, ReportWindowCommandLineAndJsonSayTheSame) {
  // Without python3 the test is skipped, not failed.
  if (!test::HaveCommand("python3")) GTEST_SKIP() << "python3 reads the JSON";
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    CraftedTotal total;
    check::Provenance provenance;
    check::Findings runFindings;
    c.make(total, provenance, runFindings);
    MemoryStream stream(total.TarBytes());
    check::CheckResult result = check::CheckTotalArchive(stream, "G.tar");
    // The run findings join the archive check's findings before the verdict is decided, so they
    // count in every front end below.
    result.findings.Add(runFindings);
    const check::Verdict verdict = check::DecideVerdict(result.findings, result.summary, provenance);
    // In this test's expectation, a case has problems when it has a closing problem or its counts
    // begin with a non-zero error count; warnings and notes alone do not.
    const bool problems = !c.problems.empty() || c.counts.front() != '0';
    EXPECT_EQ(verdict.state == check::Verdict::State::Problems, problems);

    // The Prüfbericht
    check::report::Report report = check::Pruefbericht(result, verdict, {"G.tar", "", &provenance});
    const std::string box = VerdictBox(report);
    EXPECT_TRUE(box.starts_with(c.counts + "\n")) << box;
    EXPECT_EQ(MarkedRows(report), c.rows);

    // The window
    const std::string question = ReportQuestion(verdict);
    // With problems, the status names the file by its bare name and the check text follows
    // "erstellt; ". Without problems, the given message stays and the check text follows after a
    // space.
    EXPECT_EQ(StatusWithCheck("Datei /p/G.tar erfolgreich erstellt.", "/p/G.tar", verdict),
              (problems ? "Gesamtdatei „G.tar“ erstellt; " : "Datei /p/G.tar erfolgreich erstellt. ") + c.status);
    EXPECT_TRUE(question.starts_with("Ergebnis der Prüfung: " + c.counts + ".\n")) << question;

    // kombiva-cli, after a merge and by its check command
    const std::string merged = cli::MergeCheckSummary({verdict, "G.tar.pruefbericht.html"});
    EXPECT_TRUE(merged.starts_with("Prüfung: " + c.counts + "; Prüfbericht G.tar.pruefbericht.html\n")) << merged;
    EXPECT_TRUE(cli::CheckedFileSummary("G.tar", verdict).starts_with("Prüfung G.tar: " + c.counts + "\n"));

    // The expected script output: the counts line, then "kind K1 number" for each problem in case
    // order.
    std::string expectedJson = c.counts + "\n";
    for (const Problem& problem : c.problems) {
      expectedJson += problem.kind + " K1 " + problem.number + "\n";
      // Every problem's subject must appear word for word in the report's box, the window's
      // question and the merge summary.
      for (const std::string* said : {&box, &question, &merged}) {
        EXPECT_NE(said->find(problem.subject), std::string::npos) << *said;
      }
    }
    EXPECT_EQ(JsonAsRead(check::FindingsAsJson(result.findings, verdict)), expectedJson);
  }
}

}  // namespace
}  // namespace kombiva
