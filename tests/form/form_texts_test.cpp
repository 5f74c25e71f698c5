// The texts the form makes: the proposed output name, the shortened status
// line, the failure shown in the error box, and the boxes when the check
// fails or its report cannot be opened. The verdict's box and status line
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

TEST(ShortenedStatus, PathLosesTheEndOfItsFoldersToFit) {
  struct Case {
    std::string text;
    int maxWidth;
    std::string shown;
  };
  const std::string success = "Datei /home/anna/Steuerprüfung/2026/Gesamtdatei.tar erfolgreich erstellt.";
  const std::vector<Case> cases = {
      {success, Width(success), success},  // fits exactly
      {success, Width(success) - 1, "Datei /home/anna/Steuerprüfung/20…/Gesamtdatei.tar erfolgreich erstellt."},
      {success, 8 * 50, "Datei /home…/Gesamtdatei.tar erfolgreich erstellt."},
      {success, 8 * 65, "Datei /home/anna/Steuerprü…/Gesamtdatei.tar erfolgreich erstellt."},
      // too narrow even so: the file name and the end stay
      {success, 8 * 10, "Datei /…/Gesamtdatei.tar erfolgreich erstellt."},
      {"Datei C:\\Users\\anna\\Documents\\Kasse\\Gesamt.tar erfolgreich erstellt.", 8 * 50,
       "Datei C:\\Users\\a…\\Gesamt.tar erfolgreich erstellt."},
      // nothing to shorten: the toolkit cuts it
      {"Bearbeite Datei Kassenabschluss_2024-03-01.tgz", 8 * 10, "Bearbeite Datei Kassenabschluss_2024-03-01.tgz"},
      {"Datei /Gesamtdatei.tar erfolgreich erstellt.", 8 * 10, "Datei /Gesamtdatei.tar erfolgreich erstellt."},
      // The check's outcome behind the path stays whole.
      {"Datei /home/anna/Steuerprüfung/Gesamt.tar erfolgreich erstellt. Prüfung: 1 Kassenabschluss fehlt (siehe "
       "Prüfbericht).",
       8 * 100,
       "Datei /home/…/Gesamt.tar erfolgreich erstellt. Prüfung: 1 Kassenabschluss fehlt (siehe Prüfbericht)."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortenedStatus(c.text, c.maxWidth, Width), c.shown) << c.maxWidth;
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
      {FailureKind::Other, {"/kassen/a.tgz"}, "Die Verarbeitung ist fehlgeschlagen."},
      // without the file it names, any kind falls back to the general headline
      {FailureKind::InputUnreadable, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::InputDamaged, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::NotWritable, {"Gesamt.tar"}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::AmountNotANumber, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::SeparatorsDiffer, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::WorkingFolderRefused, {}, "Die Verarbeitung ist fehlgeschlagen."},
      {FailureKind::LineTooLong, {}, "Die Verarbeitung ist fehlgeschlagen."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureHeadline(c.kind, c.subject), c.headline) << c.subject.file;
    EXPECT_EQ(FailureHeadline(Error("message", c.kind, c.subject)), c.headline) << c.subject.file;
  }
  EXPECT_EQ(FailureHeadline(std::bad_alloc()), "Die Verarbeitung ist fehlgeschlagen.");
}

// The headline, then the failure's message. Told by the failure's kind: a
// message that merely reads like an amount's gets no line about separators.
TEST(FailureText, HeadlineThenTheMessageAndForAnAmountTheSeparatorsInUse) {
  const AmountNotANumber amount("\"2,90\" is an invalid float", {"/kassen/a.tgz", "lines.csv", 3},
                                ReasonNames::Nothing);
  const std::string headline = "Ein Betrag in „lines.csv“ (Zeile 3) aus „a.tgz“ ist keine Zahl.\n\n";
  const std::string message = "/kassen/a.tgz: lines.csv, line 3: \"2,90\" is an invalid float";
  EXPECT_EQ(FailureText(amount, {'.', ','}),
            headline + message +
                "\nKombiva liest Beträge nach den Regionaleinstellungen mit dem Dezimaltrennzeichen „.“ und mit dem "
                "Tausendertrennzeichen „,“; die Beträge des Exports müssen dieselben Trennzeichen verwenden.");
  EXPECT_EQ(FailureText(amount, {',', '\0'}),
            headline + message +
                "\nKombiva liest Beträge nach den Regionaleinstellungen mit dem Dezimaltrennzeichen „,“ und ohne "
                "Tausendertrennzeichen; die Beträge des Exports müssen dieselben Trennzeichen verwenden.");
  // Separators that seem the cause: those the line seems to use, and those in use.
  UnexpectedSeparators separators("", {'|', '.', '\0'}, {',', '.'});
  separators.subject() = {"/kassen/a.tgz", "transactions_vat.csv", 2};
  EXPECT_EQ(FailureText(separators, {',', '.'}),
            "„transactions_vat.csv“ (Zeile 2) aus „a.tgz“ verwendet andere Trennzeichen, als Kombiva liest.\n\n" +
                FailureMessage(separators) +
                "\nDie Zeile scheint das Feldtrennzeichen „|“ und das Dezimaltrennzeichen „.“ zu verwenden; Kombiva "
                "liest Felder, die wie in der index.xml durch „;“ getrennt sind, und Beträge nach den "
                "Regionaleinstellungen mit dem Dezimaltrennzeichen „,“ und mit dem Tausendertrennzeichen „.“.");
  const Error other("/kassen/a.tgz: unexpected end of the archive");
  EXPECT_EQ(FailureText(other, {'.', ','}), "Die Verarbeitung ist fehlgeschlagen.\n\n" + std::string(other.what()));
  const Error lookalike(message, FailureKind::InputDamaged, {"/kassen/a.tgz"});
  EXPECT_EQ(FailureText(lookalike, {'.', ','}),
            "„a.tgz“ ist keine TGZ- oder TAR-Datei oder ist beschädigt.\n\n" + message);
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
  EXPECT_EQ(CheckFailureText(refused),
            "Kombiva darf in „/pruefung“ nicht schreiben.\n\nDie Gesamtdatei wurde erstellt, aber ihr Prüfbericht "
            "konnte nicht geschrieben werden:\n/pruefung/G.tar.pruefbericht.html: Access denied");
  EXPECT_EQ(ReportNotOpenedText("/pruefung/G.tar.pruefbericht.html"),
            "Der Prüfbericht konnte nicht geöffnet werden: /pruefung/G.tar.pruefbericht.html");
}

}  // namespace
}  // namespace kombiva
