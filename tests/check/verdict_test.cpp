// The verdict: what it decides from the findings, the closings and the
// inputs, and its sentences, which every front end says.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "archive/stream.h"
#include "check/report/findings_text.h"
#include "check/total_file_check.h"
#include "check/verdict/input_facts.h"
#include "check/verdict/verdict_text.h"
#include "crafted_total.h"

namespace kombiva {
namespace {

using namespace check;
using Kind = ClosingProblem::Kind;

// Builds a Missing problem for register KASSE01 from closing `first` to `last`, with fixed
// neighbour days and no inputs, so cases differ only in their numbers.
ClosingProblem Missing(std::string first, std::string last) {
  return {Kind::Missing, "KASSE01", std::move(first), std::move(last), {"2026-01-14", "2026-01-16"}, {}};
}

// Everything but the state, the closing problems and the other-error count stays default, so each
// text case shows what the closings alone produce.
Verdict WithProblems(std::vector<ClosingProblem> problems, int64_t otherErrors = 0) {
  Verdict verdict;
  verdict.state = Verdict::State::Problems;
  verdict.closingProblems = std::move(problems);
  verdict.otherErrors = otherErrors;
  return verdict;
}

TEST(VerdictTextTest, EachProblemIsOneSubjectWithGermanDates) {
  // Each case is one problem and the single paragraph it must yield: singular or plural by count
  // (14 to 16 is 3), neighbour days left out when one is empty, inputs joined with a final "und",
  // a date not in ISO form ("10.1.26") kept as written, and advice matching the kind.
  const std::pair<ClosingProblem, std::string> cases[] = {
      {Missing("14", "14"),
       "Es fehlt ein Kassenabschluss: Kasse KASSE01, Z-Nr. 14 (zwischen den Abschlüssen vom 14.01.2026 und vom "
       "16.01.2026). Wählen Sie den Export dieses Tages zusätzlich aus und erstellen Sie die Gesamtdatei neu."},
      {Missing("14", "16"),
       "Es fehlen 3 Kassenabschlüsse: Kasse KASSE01, Z-Nr. 14 bis 16 (zwischen den Abschlüssen vom 14.01.2026 und "
       "vom 16.01.2026). Wählen Sie die Exporte dieser Tage zusätzlich aus und erstellen Sie die Gesamtdatei neu."},
      // A gap whose neighbours' days are unknown names the numbers alone.
      {{Kind::Missing, "KASSE01", "3", "3", {"", "2026-01-05"}, {}},
       "Es fehlt ein Kassenabschluss: Kasse KASSE01, Z-Nr. 3. Wählen Sie den Export dieses Tages zusätzlich aus und "
       "erstellen Sie die Gesamtdatei neu."},
      {{Kind::Doubled, "KASSE01", "9", {}, {"2026-01-10"}, {"A.tgz", "B.tgz", "C.tgz"}},
       "Ein Kassenabschluss ist doppelt enthalten: Kasse KASSE01, Z-Nr. 9 vom 10.01.2026 (in „A.tgz“, „B.tgz“ und "
       "„C.tgz“). Entfernen Sie die doppelt ausgewählten Dateien aus der Auswahl und erstellen Sie die Gesamtdatei "
       "neu."},
      // A total file checked on its own: no inputs to name.
      {{Kind::Doubled, "KASSE01", "9", {}, {"2026-01-10"}, {}},
       "Ein Kassenabschluss ist doppelt enthalten: Kasse KASSE01, Z-Nr. 9 vom 10.01.2026. Entfernen Sie die doppelt "
       "ausgewählte Datei aus der Auswahl und erstellen Sie die Gesamtdatei neu."},
      {{Kind::Reused, "KASSE01", "9", {}, {"2026-01-10", "2026-01-12", "10.1.26"}, {}},
       "Eine Z-Nr. ist mehrfach vergeben: Kasse KASSE01, Z-Nr. 9 (Abschlüsse vom 10.01.2026, vom 12.01.2026 und vom "
       "10.1.26). Klären Sie mit dem Hersteller der Kasse, welcher Abschluss gilt; Kombiva übernimmt beide "
       "unverändert."},
  };
  // One problem at a time shows that each kind alone makes exactly one paragraph.
  for (const auto& [problem, text] : cases) {
    EXPECT_EQ(ProblemParagraphs(WithProblems({problem})), std::vector<std::string>{text});
  }
}

TEST(VerdictTextTest, AParagraphNamesFiveClosingsThenHowManyMore) {
  std::vector<ClosingProblem> problems;
  // Stepping by 2 gives the single gaps 1, 3, 5 and 7.
  for (int number = 1; number <= 7; number += 2) problems.push_back(Missing(std::to_string(number), std::to_string(number)));
  // Each of 9 to 12 opens a two-closing gap, adding 8 missing closings to the 4 above, 12 in all.
  for (int number = 9; number <= 12; ++number) problems.push_back(Missing(std::to_string(number), std::to_string(number + 1)));
  const std::string days = " (zwischen den Abschlüssen vom 14.01.2026 und vom 16.01.2026)";
  // Only the first five places are spelled out; the other three places are summarised as "… und 3
  // weitere", while the count still covers all twelve closings.
  EXPECT_EQ(ProblemParagraphs(WithProblems(problems)),
            std::vector<std::string>{"Es fehlen 12 Kassenabschlüsse: Kasse KASSE01, Z-Nr. 1" + days +
                                     "; Kasse KASSE01, Z-Nr. 3" + days + "; Kasse KASSE01, Z-Nr. 5" + days +
                                     "; Kasse KASSE01, Z-Nr. 7" + days + "; Kasse KASSE01, Z-Nr. 9 bis 10" + days +
                                     " … und 3 weitere. Wählen Sie die Exporte dieser Tage zusätzlich aus und "
                                     "erstellen Sie die Gesamtdatei neu."});
}

// The status line counts closings by kind and the errors besides them;
// warnings alone are worth a word, notes are not.
TEST(VerdictTextTest, TheStatusCountsEachKindInSingularOrPlural) {
  // Both problems reuse closing 9 of K1; counting two copies of `doubled` as 2 below shows the
  // status counts problems, not distinct closings.
  const ClosingProblem doubled{Kind::Doubled, "K1", "9", {}, {"2026-01-10"}, {}};
  const ClosingProblem reused{Kind::Reused, "K1", "9", {}, {"2026-01-10", "2026-01-12"}, {}};
  Verdict clean;
  // With one note and no other change the state stays default, and the expected text shows notes
  // earn no mention.
  clean.notes = {1, 28};
  Verdict warned = clean;
  warned.state = Verdict::State::WarningsOnly;
  // The second number, 346, is what the status names as the count of warnings.
  warned.warnings = {2, 346};
  Verdict twice = WithProblems({});
  // No closing problems, but two inputs chosen twice, which the status counts as files.
  twice.inputsChosenTwice = {"a.tgz", "b.tgz"};
  const std::pair<Verdict, std::string> cases[] = {
      {clean, "Prüfung ohne Befund."},
      {warned, "Prüfung: 346 Warnungen (siehe Prüfbericht)."},
      {WithProblems({Missing("14", "14")}, 1),
       "die Prüfung hat Probleme gefunden: 1 Kassenabschluss fehlt, 1 Fehler (siehe Prüfbericht)."},
      {WithProblems({Missing("14", "16"), Missing("20", "20")}),
       "die Prüfung hat Probleme gefunden: 4 Kassenabschlüsse fehlen (siehe Prüfbericht)."},
      {WithProblems({doubled, doubled}, 3),
       "die Prüfung hat Probleme gefunden: 2 Kassenabschlüsse sind doppelt, 3 Fehler (siehe Prüfbericht)."},
      {twice, "die Prüfung hat Probleme gefunden: 2 Dateien sind mehrfach ausgewählt (siehe Prüfbericht)."},
      {WithProblems({}, 2), "die Prüfung hat Probleme gefunden: 2 Fehler (siehe Prüfbericht)."},
      {WithProblems({Missing("14", "15"), doubled}),
       "die Prüfung hat Probleme gefunden: 2 Kassenabschlüsse fehlen, 1 ist doppelt (siehe Prüfbericht)."},
      {WithProblems({Missing("3", "3"), doubled, reused}),
       "die Prüfung hat Probleme gefunden: 1 Kassenabschluss fehlt, 1 ist doppelt, 1 Z-Nr. ist mehrfach vergeben "
       "(siehe Prüfbericht)."},
  };
  // The expected texts list missing, doubled and reused closings, then files, then other errors,
  // with the noun written only for the first closing kind ("1 ist doppelt").
  for (const auto& [verdict, status] : cases) EXPECT_EQ(VerdictStatus(verdict), status);
}

// Checks the crafted total as the TAR bytes its writer makes, read from memory.
CheckResult Checked(const test::CraftedTotal& total) {
  MemoryStream stream(total.TarBytes());
  return CheckTotalArchive(stream, "Gesamtdatei.tar");
}

// The closings' own findings are told closing by closing, the others count
// as errors besides them; an input chosen twice is told by its doubled
// closings where it has any, by its name where it has none.
TEST(VerdictTest, ClosingFindingsAreToldAsClosingsAndTheRestCounted) {
  test::CraftedTotal total;
  // Closing 1 a second time makes a doubled closing; the trailing ";" on a lines.csv record adds
  // one field too many, the field-count error.
  total.AppendClosingAgain(1);
  total.Append("lines.csv", test::CraftedTotal::Record("lines.csv", 2) + ";");
  CheckResult result = Checked(total);
  Provenance provenance;
  // a.tgz and its copy both carry closing 1 of K1, b.tgz closing 2, and the two "leer" inputs
  // carry no closings; the facts below mark both copies as chosen twice.
  provenance.inputs = {{"in/a.tgz", 1, "", {{"K1", "2026-01-02T18:00:00", "1"}}},
                       {"in/b.tgz", 1, "", {{"K1", "2026-01-03T18:00:00", "2"}}},
                       {"in/a - Kopie.tgz", 1, "", {{"K1", "2026-01-02T18:00:00", "1"}}},
                       {"in/leer.tgz", 1, "", {}},
                       {"in/leer - Kopie.tgz", 1, "", {}}};
  result.findings.Add(FindingOf({InputFact::Kind::ChosenTwice, "in/a - Kopie.tgz", {}, "in/a.tgz"}));
  result.findings.Add(FindingOf({InputFact::Kind::ChosenTwice, "in/leer - Kopie.tgz", {}, "in/leer.tgz"}));
  // The copy of a.tgz is told through the doubled closing it shares, so only the empty copy is
  // left to be named as a file.
  Verdict verdict = DecideVerdict(result.findings, result.summary, provenance);
  EXPECT_EQ(verdict.state, Verdict::State::Problems);
  EXPECT_EQ(verdict.errors.kinds, 3);   // closing-doubled, input-twice, field-count
  // Four places: the doubled closing, the two inputs chosen twice and the field-count record; only
  // the last lies outside the closings' and inputs' findings, so otherErrors is 1.
  EXPECT_EQ(verdict.errors.places, 4);
  EXPECT_EQ(verdict.otherErrors, 1);    // field-count
  ASSERT_EQ(verdict.closingProblems.size(), 1u);
  // Inputs appear without their folder, here in the order the provenance lists them.
  EXPECT_EQ(verdict.closingProblems[0].inputs, (std::vector<std::string>{"a.tgz", "a - Kopie.tgz"}));
  EXPECT_EQ(verdict.inputsChosenTwice, std::vector<std::string>{"leer - Kopie.tgz"});
  // The removal advice is said once, after the file chosen twice, and the sentence on other errors
  // comes last.
  EXPECT_EQ(ProblemParagraphs(verdict),
            (std::vector<std::string>{
                "Ein Kassenabschluss ist doppelt enthalten: Kasse K1, Z-Nr. 1 vom 02.01.2026 (in „a.tgz“ und „a - "
                "Kopie.tgz“).",
                "Eine Datei ist mehrfach ausgewählt: „leer - Kopie.tgz“. Entfernen Sie die doppelt ausgewählten Dateien "
                "aus der Auswahl und erstellen Sie die Gesamtdatei neu.",
                "Die Prüfung hat außerdem 1 Fehler gefunden, die den Datenimport verhindern oder verfälschen können "
                "(siehe Befunde). Wenden Sie sich mit dem Prüfbericht an den Hersteller der Kasse."}));
}

// A total file without closings, receipts or VAT rates is wrong for its
// period: a sentence for each, whatever else is missing (here everything).
TEST(VerdictTest, EachMissingTableWithoutWhichTheTotalIsWrongHasItsSentence) {
  // 1024 zero bytes are two empty TAR blocks, the archive's end, so the archive has no entries and
  // every table is missing.
  MemoryStream emptyTar(std::string(1024, '\0'));
  CheckResult result = CheckTotalArchive(emptyTar, "Gesamtdatei.tar");
  Verdict verdict = DecideVerdict(result.findings, result.summary, {});
  EXPECT_EQ(verdict.state, Verdict::State::Problems);
  // The missing tables are problems of their own, not other errors, so no error sentence follows
  // the three table sentences.
  EXPECT_EQ(verdict.otherErrors, 0);
  const std::vector<std::string> sentences{
      "Die Gesamtdatei enthält keine Kassenabschlüsse (cashpointclosing.csv fehlt).",
      "Die Gesamtdatei enthält keine Steuersätze (vat.csv fehlt).",
      "Die Gesamtdatei enthält keine Belege (transactions.csv fehlt)."};
  EXPECT_EQ(ProblemParagraphs(verdict), sentences);
  // With problems, the verdict paragraphs are the problem paragraphs alone.
  EXPECT_EQ(VerdictParagraphs(verdict), sentences);
  EXPECT_EQ(VerdictStatus(verdict), "die Prüfung hat Probleme gefunden: 3 Tabellen fehlen (siehe Prüfbericht).");
}

// A whole run of closings is said with its range; without errors, the
// import will do whatever the warnings.
TEST(VerdictTest, AWholeRunOfClosingsIsSaidWithItsRange) {
  test::CraftedTotal total;
  // Turning vat.csv's first CR LF into LF yields one warning and no error.
  total.Replace("vat.csv", "\r\n", "\n");
  CheckResult result = Checked(total);
  Verdict verdict = DecideVerdict(result.findings, result.summary, {});
  EXPECT_EQ(verdict.state, Verdict::State::WarningsOnly);
  EXPECT_EQ(CountsText(verdict), "0 Fehler · 1 Warnung (1 Stelle) · 0 Hinweise");
  // The run sentence gives the register, its first and last closing number and the days the
  // crafted closings span.
  EXPECT_EQ(VerdictParagraphs(verdict),
            (std::vector<std::string>{
                "Keine Lücken und keine doppelten Kassenabschlüsse (Kasse K1: Z-Nr. 1 bis 2, 02.01.–03.01.2026).",
                "Die Prüfung hat nichts gefunden, was den Datenimport verhindert oder verfälscht."}));
  EXPECT_TRUE(ProblemParagraphs(verdict).empty());

  // With no findings and no summary the state is Clean, yet the verdict still says there are no
  // closings, unlike the checked empty TAR above, where missing tables are problems.
  Verdict empty = DecideVerdict({}, {}, {});
  EXPECT_EQ(empty.state, Verdict::State::Clean);
  EXPECT_EQ(VerdictParagraphs(empty), std::vector<std::string>{"Die Gesamtdatei enthält keine Kassenabschlüsse."});
}

// A merge's corrections are told kind by kind over all inputs: counts
// summed, the largest change and the lines joined kept, the first place as
// the example; where data didn't fit a correction is a warning, no
// correction. The JSON says the same.
TEST(VerdictTest, CorrectionsAreSummedKindByKindOverTheInputs) {
  Provenance provenance;
  // AmountsRewritten from a.tgz (3, largest 0.35 cents) and b.tgz (2, largest 0.5) must sum to 5
  // with largest 0.5 and take a.tgz's place as the example; NetAmountDiffers must produce no
  // summary.
  provenance.corrections = {
      {CorrectionKind::AmountsRewritten, "in/a.tgz", 3, 0, 0.35,
       {"transactions_vat.csv", 9, "3,800;3,193;0,607", "3,80;3,19;0,61"}},
      {CorrectionKind::NetAmountDiffers, "in/a.tgz", 1, 0, 0, {"transactions_vat.csv", 12, "8,41", "8,40"}},
      {CorrectionKind::TseRecordJoined, "in/b.tgz", 1, 18, 0, {"tse.csv", 2, "18", "1"}},
      {CorrectionKind::AmountsRewritten, "in/b.tgz", 2, 0, 0.5, {"transactions_vat.csv", 4, "0,125;0,105;0,02", "0,13;0,11;0,02"}},
      {CorrectionKind::HeaderOnlyFileAdded, "", 1, 0, 0, {"itemamounts.csv", 0, "", "Z_KASSE_ID;Z_NR"}},
  };
  Verdict verdict = DecideVerdict({}, {}, provenance);
  ASSERT_EQ(verdict.corrections.size(), 3u);
  const CorrectionSummary& amounts = verdict.corrections[0];
  EXPECT_EQ(amounts.rule, RuleId::AmountsRewritten);
  EXPECT_EQ(amounts.count, 5);
  EXPECT_DOUBLE_EQ(amounts.largestChangeCents, 0.5);
  // The example gives input without folder, file and line, the names of the changed columns, and
  // the old and new fields.
  EXPECT_EQ(amounts.example, "a.tgz, transactions_vat.csv Zeile 9: BON_BRUTTO;BON_NETTO;BON_UST „3,800;3,193;0,607“ → "
                             "„3,80;3,19;0,61“");
  EXPECT_EQ(amounts.inputs, (std::vector<std::pair<std::string, int64_t>>{{"a.tgz", 3}, {"b.tgz", 2}}));
  // physicalLines keeps the 18 lines the TSE record was joined from.
  EXPECT_EQ(verdict.corrections[1].physicalLines, 18);
  EXPECT_EQ(verdict.corrections[1].example, "b.tgz, tse.csv Zeile 2: 18 Zeilen zu einer zusammengefügt");
  // An added header-only file has no input, so its example says no input contains the file.
  EXPECT_EQ(verdict.corrections[2].example,
            "itemamounts.csv: mit der Kopfzeile „Z_KASSE_ID;Z_NR“ angelegt; keine Eingabedatei enthält die Datei");
  // The JSON carries largestChangeCents and physicalLines only for the kinds that have them, and
  // the empty input name for the added file.
  const std::string json = FindingsAsJson({}, verdict);
  for (const char* told :
       {"{\"rule\": \"amounts-rewritten\", \"count\": 5, \"largestChangeCents\": 0.5, \"inputs\": "
        "[{\"input\": \"a.tgz\", \"count\": 3}, {\"input\": \"b.tgz\", \"count\": 2}]}",
        "{\"rule\": \"tse-record-joined\", \"count\": 1, \"physicalLines\": 18, \"inputs\": [{\"input\": \"b.tgz\", "
        "\"count\": 1}]}",
        "{\"rule\": \"header-file-added\", \"count\": 1, \"inputs\": [{\"input\": \"\", \"count\": 1}]}"}) {
    EXPECT_NE(json.find(told), std::string::npos) << told << "\n" << json;
  }
  EXPECT_EQ(json.find("net-amount-differs"), std::string::npos);
}

}  // namespace
}  // namespace kombiva
