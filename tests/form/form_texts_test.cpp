// The texts the form makes: the proposed output name, the status line on
// two lines, the failures shown in the error box, and the boxes when the
// check fails or its report cannot be opened. The verdict's box and status line
// are the verdict's sentences (tests/check/verdict_test.cpp,
// verdict_everywhere_test.cpp).
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/failure_message.h"
#include "app/form/check_texts.h"
#include "app/form/failure_headline.h"
#include "app/form/failure_text.h"
#include "app/form/proposed_name.h"
#include "app/form/status_shortening.h"
#include "base/error.h"
#include "merge/errors.h"

namespace kombiva {
namespace {

TEST(ProposedOutputName, FirstInputCutToEightBytesOnACharacterBoundary) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/kassen/a.tgz", "a.tgz"},                           // short name whole
      {"/kassen/abcd.tgz", "abcd.tgz"},                     // eight bytes whole
      {"/kassen/Kassenabschluss_2024-03-01.tgz", "Kassenab"},  // long name cut
      {"/kassen/Zählerstand.tgz", "Zählers"},                // umlaut kept whole
      {"/kassen/Kasse_Köln.tgz", "Kasse_K"},                 // umlaut across the cut left out
      {"/kassen/Umsatz_€.tgz", "Umsatz_"},                   // euro sign across the cut left out
      {"C:\\Kasse\\x.tgz", "x.tgz"},                         // Windows folder
  };
  for (const auto& [input, proposed] : cases) EXPECT_EQ(ProposedOutputName(input), proposed) << input;
}

// 8 pixels per character, as the recording view measures.
int Width(const std::string& text) {
  int characters = 0;
  for (char byte : text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return 8 * characters;
}

// The status text on at most two lines: broken at blanks and, within the
// path or name, after separators; shortened only where it needs more, and
// then only in its path or name: the folders first, then the file's stem.
TEST(StatusLines, BreakIntoTwoLinesThenShortenThePathOrName) {
  struct Case {
    std::string text;
    std::string name;  // the path or name in it
    int characters;    // per line
    std::vector<std::string> lines;
  };
  const std::string folders = "/home/anna/Steuerberatung Müller/Mandanten/";
  const std::string problems = "“ erstellt; die Prüfung hat Probleme gefunden: 1 Kassenabschluss fehlt (siehe Prüfbericht).";
  const std::vector<Case> cases = {
      {"Bearbeite Datei a.tgz", "a.tgz", 50, {"Bearbeite Datei a.tgz"}},
      // two lines; the blanks in the path break nothing
      {"Datei " + folders + "G.tar erfolgreich erstellt. Prüfung ohne Befund.",
       folders + "G.tar",
       50,
       {"Datei /home/anna/Steuerberatung Müller/Mandanten/", "G.tar erfolgreich erstellt. Prüfung ohne Befund."}},
      // more than two: the folders lose their end first
      {"Datei " + folders + "Bäckerei Schmidt/2026/Gesamtdatei_Januar.tar erfolgreich erstellt. Prüfung ohne Befund.",
       folders + "Bäckerei Schmidt/2026/Gesamtdatei_Januar.tar",
       50,
       {"Datei /home/anna/Steuerber…/Gesamtdatei_Januar.tar", "erfolgreich erstellt. Prüfung ohne Befund."}},
      // a name without folders loses the end of its stem, keeping its extension
      {"Gesamtdatei „Kassenprüfung der Bäckerei Schmidt für den ganzen Januar 2026 mit Lücke.tar" + problems,
       "Kassenprüfung der Bäckerei Schmidt für den ganzen Januar 2026 mit Lücke.tar",
       70,
       {"Gesamtdatei „Kassenprüfung der Bäckerei Sc….tar“ erstellt; die Prüfung",
        "hat Probleme gefunden: 1 Kassenabschluss fehlt (siehe Prüfbericht)."}},
  };
  for (const Case& c : cases) {
    const TextSpan name{c.text.find(c.name), c.name.size()};
    const std::vector<std::string> lines = StatusLines(c.text, name, 8 * c.characters, 2, Width);
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST(FailureHeadline, EachKindInTheUsersWordsNamingWhatItConcerns) {
  struct Case {
    FailureKind kind;
    FailureSubject subject;
    std::string headline;
  };
  const std::vector<Case> cases = {
      {FailureKind::InputUnreadable, {"/kassen/März/Z_0815.tgz"}, "Die Datei „Z_0815.tgz“ kann nicht gelesen werden."},
      {FailureKind::InputDamaged,
       {"C:\\Kassen\\notiz.tgz"},
       "„notiz.tgz“ ist keine TGZ- oder TAR-Datei oder ist beschädigt."},
      // the folder of the file written; a folder names itself by its last separator
      {FailureKind::NotWritable, {"/pruefung/.Gesamt.tar.kombiva"}, "Kombiva darf in „/pruefung“ nicht schreiben."},
      {FailureKind::NotWritable,
       {"/home/anna/kombiva/result/"},
       "Kombiva darf in „/home/anna/kombiva/result“ nicht schreiben."},
      {FailureKind::NotWritable, {"C:\\Gesamt.tar"}, "Kombiva darf in „C:\\“ nicht schreiben."},
      {FailureKind::NotWritable, {"/Gesamt.tar"}, "Kombiva darf in „/“ nicht schreiben."},
      {FailureKind::DiskFull, {"/pruefung/Gesamt.tar"}, "Auf dem Datenträger ist nicht genug Platz frei."},
      {FailureKind::AmountNotANumber,
       {"/kassen/a.tgz", "transactions_vat.csv", 2},
       "Ein Betrag in „transactions_vat.csv“ (Zeile 2) aus „a.tgz“ ist keine Zahl."},
      {FailureKind::AmountNotANumber,
       {"/kassen/a.tgz", "lines.csv"},
       "Ein Betrag in „lines.csv“ aus „a.tgz“ ist keine Zahl."},
      {FailureKind::AmountNotANumber, {"/kassen/a.tgz"}, "Ein Betrag in „a.tgz“ ist keine Zahl."},
      {FailureKind::SeparatorsDiffer,
       {"/kassen/a.tgz", "transactions_vat.csv", 2},
       "„transactions_vat.csv“ (Zeile 2) aus „a.tgz“ verwendet andere Trennzeichen, als Kombiva liest."},
      {FailureKind::WorkingFolderRefused,
       {"/opt/kombiva/temp/"},
       "Der Arbeitsordner „/opt/kombiva/temp“ enthält fremde Dateien oder wird gerade benutzt."},
      {FailureKind::WorkingFolderRefused,
       {"/opt/kombiva/temp/alt.csv"},
       "Der Arbeitsordner „/opt/kombiva/temp“ enthält fremde Dateien oder wird gerade benutzt."},
      // a line's number says nothing more here
      {FailureKind::LineTooLong,
       {"/kassen/a.tgz", "tse.csv", 7},
       "Eine Zeile in „tse.csv“ aus „a.tgz“ ist länger als 16 MB."},
      {FailureKind::OutOfMemory, {"/kassen/a.tgz"}, "Der Arbeitsspeicher reicht nicht aus."},
      {FailureKind::PathIsLink,
       {"/pruefung/Gesamt.tar.pruefbericht.html"},
       "„Gesamt.tar.pruefbericht.html“ ist eine Verknüpfung; Kombiva ersetzt sie nicht und schreibt nicht hindurch."},
      {FailureKind::WrittenFileChanged,
       {"/pruefung/Gesamt.tar"},
       "Ein anderes Programm hat „Gesamt.tar“ verändert oder ersetzt, während Kombiva die Datei schrieb und prüfte."},
      {FailureKind::WorkingFoldersBusy,
       {"/opt/kombiva/"},
       "Eine andere Kombiva-Verarbeitung nutzt gerade dieselben Arbeitsordner. Warten Sie, bis sie beendet ist, und "
       "wählen Sie die Dateien dann erneut aus."},
      {FailureKind::OutputRefused,
       {"/pruefung/Gesamt.tar"},
       "Der Name „Gesamt.tar“ kann nicht verwendet werden. Wählen Sie einen anderen Namen für die Gesamtdatei."},
      {FailureKind::Other, {"/kassen/a.tgz"}, "Die Verarbeitung ist fehlgeschlagen."},
      // without the file it names, any kind falls back to the general headline
      {FailureKind::InputUnreadable, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::InputDamaged, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::NotWritable, {"Gesamt.tar"}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::AmountNotANumber, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::SeparatorsDiffer, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::WorkingFolderRefused, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::LineTooLong, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::PathIsLink, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::WrittenFileChanged, {}, "Die Verarbeitung ist fehlgeschlagen."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureHeadline(c.kind, c.subject), c.headline) << c.subject.file;
    EXPECT_EQ(FailureHeadline(Error("message", c.kind, c.subject)), c.headline) << c.subject.file;
  }
  EXPECT_EQ(FailureHeadline(std::bad_alloc()), "Die Verarbeitung ist fehlgeschlagen.");
}

// A long path in a box breaks only after its separators.
TEST(FailureHeadline, APathInABoxBreaksOnlyAfterItsSeparators) {
  const std::string folder = "/home/anna/Steuerberatung Müller und Partner/Mandanten/Bäckerei Schmidt";
  EXPECT_EQ(FailureHeadline(FailureKind::NotWritable, {folder + "/G.tar"}),
            "Kombiva darf in „/home/anna/\nSteuerberatung Müller und Partner/\nMandanten/Bäckerei Schmidt“ nicht "
            "schreiben.");
  EXPECT_EQ(FailureHeadline(FailureKind::NotWritable, {folder + "/G.tar"}, HeadlineFor::StatusLine),
            "Kombiva darf in „" + folder + "“ nicht schreiben.");
  EXPECT_EQ(PathInBox("C:\\Users\\anna\\G.tar"), "C:\\Users\\anna\\G.tar");
  // a name longer than a line stands alone on one
  EXPECT_EQ(PathInBox("/" + std::string(50, 'x') + "/G.tar"), "/\n" + std::string(50, 'x') + "/\nG.tar");
}

// The headline in the box, the failure's message in its details. Told by
// the failure's kind: a message that merely reads like an amount's gets no
// line about separators.
TEST(FailureBox, HeadlineAboveTheMessageAndForAnAmountTheSeparatorsInUse) {
  const AmountNotANumber amount("\"2,90\" is an invalid float", {"/kassen/a.tgz", "lines.csv", 3},
                                ReasonNames::Nothing);
  const std::string headline = "Ein Betrag in „lines.csv“ (Zeile 3) aus „a.tgz“ ist keine Zahl.\n";
  const std::string message = "/kassen/a.tgz: lines.csv, line 3: \"2,90\" is an invalid float";
  EXPECT_EQ(FailureBox(amount, {'.', ','}, {"/kassen/a.tgz"}),
            (ErrorBox{headline +
                          "Kombiva liest Beträge nach den Regionaleinstellungen mit dem Dezimaltrennzeichen „.“ und "
                          "mit dem Tausendertrennzeichen „,“; die Beträge des Exports müssen dieselben Trennzeichen "
                          "verwenden.",
                      message, ""}));
  EXPECT_EQ(FailureBox(amount, {',', '\0'}, {"/kassen/a.tgz"}).text,
            headline + "Kombiva liest Beträge nach den Regionaleinstellungen mit dem Dezimaltrennzeichen „,“ und "
                       "ohne Tausendertrennzeichen; die Beträge des Exports müssen dieselben Trennzeichen verwenden.");
  // Separators that seem the cause: those the line seems to use, and those in use.
  UnexpectedSeparators separators("", {'|', '.', '\0'}, {',', '.'});
  separators.subject() = {"/kassen/a.tgz", "transactions_vat.csv", 2};
  EXPECT_EQ(FailureBox(separators, {',', '.'}, {"/kassen/a.tgz"}),
            (ErrorBox{"„transactions_vat.csv“ (Zeile 2) aus „a.tgz“ verwendet andere Trennzeichen, als Kombiva "
                      "liest.\nDie Zeile scheint das Feldtrennzeichen „|“ und das Dezimaltrennzeichen „.“ zu verwenden; "
                      "Kombiva liest Felder, die wie in der index.xml durch „;“ getrennt sind, und Beträge nach den "
                      "Regionaleinstellungen mit dem Dezimaltrennzeichen „,“ und mit dem Tausendertrennzeichen „.“.",
                      FailureMessage(separators), ""}));
  const Error other("/kassen/a.tgz: unexpected end of the archive");
  EXPECT_EQ(FailureBox(other, {'.', ','}, {"/kassen/a.tgz"}),
            (ErrorBox{"Die Verarbeitung ist fehlgeschlagen.", other.what(), ""}));
  EXPECT_EQ(FailureStatus(other, {"/kassen/a.tgz"}),
            "Keine Gesamtdatei erstellt: Die Verarbeitung ist fehlgeschlagen.");
}

// Damaged and unreadable inputs are named together, at most five, with what
// to do; the status line counts them.
TEST(FailureBox, InputsThatFailAreNamedTogetherWithWhatToDo) {
  auto damaged = [](const std::string& name) {
    return InputDamaged("Stream read error", {"/kassen/" + name, "tse.csv"}, ReasonNames::Nothing);
  };
  auto unreadable = [](const std::string& name) {
    return InputUnreadable("Access denied", {"/kassen/" + name}, ReasonNames::Nothing);
  };
  const std::string one = "Erstellen Sie den Export dieses Kassenabschlusses an der Kasse neu, oder lassen Sie die "
                          "Datei weg, und erstellen Sie die Gesamtdatei dann neu.";
  const std::string several = "Erstellen Sie den Export dieser Kassenabschlüsse an der Kasse neu, oder lassen Sie "
                              "die Dateien weg, und erstellen Sie die Gesamtdatei dann neu.";
  const std::string isDamaged = "“ ist keine TGZ- oder TAR-Datei oder ist beschädigt.";
  std::vector<std::string> inputs;
  for (char name = 'a'; name < 'h'; ++name) inputs.push_back("/kassen/" + std::string(1, name) + ".tgz");

  const InputDamaged single = damaged("a.tgz");
  EXPECT_EQ(FailureBox(single, {',', '.'}, inputs),
            (ErrorBox{"„a.tgz" + isDamaged + "\n\nEs wurde keine Gesamtdatei erstellt. " + one,
                      "/kassen/a.tgz: tse.csv: Stream read error", ""}));
  EXPECT_EQ(FailureStatus(single, inputs), "Keine Gesamtdatei erstellt: 1 Eingabedatei ist beschädigt.");

  const SeveralFailures mixed({damaged("a.tgz"), unreadable("b.tgz"), damaged("c.tgz")});
  EXPECT_EQ(FailureBox(mixed, {',', '.'}, inputs),
            (ErrorBox{"„a.tgz" + isDamaged + "\nDie Datei „b.tgz“ kann nicht gelesen werden.\n„c.tgz" + isDamaged +
                          "\n\nEs wurde keine Gesamtdatei erstellt. " + several,
                      "/kassen/a.tgz: tse.csv: Stream read error\n/kassen/b.tgz: Access denied\n"
                      "/kassen/c.tgz: tse.csv: Stream read error",
                      ""}));
  EXPECT_EQ(FailureStatus(mixed, inputs),
            "Keine Gesamtdatei erstellt: 2 Eingabedateien sind beschädigt und 1 kann nicht gelesen werden.");
  EXPECT_EQ(FailureStatus(SeveralFailures({unreadable("a.tgz"), unreadable("b.tgz")}), inputs),
            "Keine Gesamtdatei erstellt: 2 Eingabedateien können nicht gelesen werden.");

  std::vector<Error> seven;
  for (char name = 'a'; name < 'h'; ++name) seven.push_back(damaged(std::string(1, name) + ".tgz"));
  const std::string text = FailureBox(SeveralFailures(seven), {',', '.'}, inputs).text;
  EXPECT_TRUE(text.starts_with("„a.tgz" + isDamaged + "\n")) << text;
  EXPECT_NE(text.find("„e.tgz" + isDamaged + "\n… und 2 weitere.\n\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("f.tgz"), std::string::npos) << text;

  // The program's own data file is no export to make again.
  const InputUnreadable dataFile("Unable to copy file", {"/programm/gdpdu-01-09-2004.dtd"});
  EXPECT_EQ(FailureBox(dataFile, {',', '.'}, inputs).text,
            "Die Datei „gdpdu-01-09-2004.dtd“ kann nicht gelesen werden.");
  EXPECT_EQ(FailureStatus(dataFile, inputs),
            "Keine Gesamtdatei erstellt: Die Datei „gdpdu-01-09-2004.dtd“ kann nicht gelesen werden.");
}

// The English message names the subject once: in front of a reason that
// names nothing, not again before one that names it.
TEST(FailureMessage, PutsTheSubjectInFrontOfAReasonThatDoesntNameIt) {
  struct Case {
    Error failure;
    std::string within;  // the input the run worked on, if any
    std::string message;
  };
  const auto nothing = ReasonNames::Nothing;
  const std::vector<Case> cases = {
      {Error("Stream read error", FailureKind::InputDamaged, {"/k/a.tgz", "lines.csv"}, nothing), "",
       "/k/a.tgz: lines.csv: Stream read error"},
      {Error("line longer than 16 MiB", FailureKind::LineTooLong, {"tse.csv", "", 3}, nothing), "",
       "tse.csv, line 3: line longer than 16 MiB"},
      {Error("\"x\" is an invalid float", FailureKind::AmountNotANumber, {"", "lines.csv", 3}, nothing), "/k/a.tgz",
       "/k/a.tgz: lines.csv, line 3: \"x\" is an invalid float"},
      {Error("Access denied", FailureKind::InputUnreadable, {"/w/temp/x.csv"}, nothing), "/k/a.tgz",
       "/k/a.tgz: /w/temp/x.csv: Access denied"},
      {Error("Out of memory", FailureKind::OutOfMemory, {}, nothing), "", "Out of memory"},
      {Error("Could not open gzip compressed file /k/a.tgz.", FailureKind::InputUnreadable, {"/k/a.tgz"}), "/k/a.tgz",
       "Could not open gzip compressed file /k/a.tgz."},
      {Error("Unable to open file \"/w/temp/x.csv\": Access denied", FailureKind::InputUnreadable, {"/w/temp/x.csv"}),
       "/k/a.tgz", "/k/a.tgz: Unable to open file \"/w/temp/x.csv\": Access denied"},
      {Error("Unable to add file \"x.csv\": a TAR entry holds less than 8 GiB."), "/k/G.tar",
       "/k/G.tar: Unable to add file \"x.csv\": a TAR entry holds less than 8 GiB."},
  };
  for (Case c : cases) {
    if (!c.within.empty()) c.failure.Within(c.within);
    EXPECT_EQ(FailureMessage(c.failure), c.message);
  }
  EXPECT_EQ(FailureMessage(std::runtime_error("no Error")), "no Error");
}

TEST(CheckTexts, FailedCheckAndReportThatCantBeOpened) {
  const NotWritable refused("Access denied", {"/pruefung/G.tar.pruefbericht.html"}, ReasonNames::Nothing);
  EXPECT_EQ(CheckFailureBox(refused),
            (ErrorBox{"Kombiva darf in „/pruefung“ nicht schreiben.\n\nDie Gesamtdatei wurde erstellt, aber ihr "
                      "Prüfbericht konnte nicht geschrieben werden.",
                      "/pruefung/G.tar.pruefbericht.html: Access denied", ""}));
  const std::string report = "C:\\Users\\Anna Müller\\Documents\\Steuerprüfung 2026\\Gesamtdatei Januar.tar.pruefbericht.html";
  const std::string broken = "C:\\Users\\Anna Müller\\Documents\\\nSteuerprüfung 2026\\\nGesamtdatei Januar.tar.pruefbericht.html";
  EXPECT_EQ(ReportNotOpenedBox(report, OpenOutcome::NoProgram),
            (ErrorBox{"Der Prüfbericht konnte nicht geöffnet werden. Für HTML-Dateien ist kein Programm eingerichtet."
                      "\n\nÖffnen Sie die Datei mit Ihrem Browser:\n" + broken,
                      "", report}));
  EXPECT_TRUE(ReportNotOpenedBox(report, OpenOutcome::Failed)
                  .text.starts_with("Der Prüfbericht konnte nicht geöffnet werden. Das System konnte kein Programm "
                                    "dafür starten.\n\n"));
  EXPECT_EQ(ReportGoneBox(report).text, "Der Prüfbericht ist nicht mehr vorhanden:\n" + broken +
                                            "\n\nErstellen Sie die Gesamtdatei neu, dann schreibt Kombiva auch den "
                                            "Prüfbericht neu.");
}

}  // namespace
}  // namespace kombiva
