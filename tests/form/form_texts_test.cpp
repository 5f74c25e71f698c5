// The texts the form makes: the proposed output name, the shortened status
// line, the failure shown in the error box and the question after a check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form/check_texts.h"
#include "app/form/failure_text.h"
#include "app/form/proposed_name.h"
#include "app/form/status_shortening.h"
#include "base/error.h"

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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortenedStatus(c.text, c.maxWidth, Width), c.shown) << c.maxWidth;
  }
}

TEST(OpenReportQuestion, SingularForOne) {
  struct Case {
    int64_t errors, warnings;
    std::string counts;
  };
  for (const Case& c : {Case{3, 12, "3 Fehler und 12 Warnungen"}, Case{1, 1, "1 Fehler und 1 Warnung"},
                        Case{2, 0, "2 Fehler und 0 Warnungen"}}) {
    EXPECT_EQ(OpenReportQuestion(c.errors, c.warnings),
              "Die Prüfung der Gesamtdatei hat " + c.counts + " gefunden. Prüfbericht öffnen?");
  }
}

// Told by the failure's kind: a message that merely reads like one gets
// no line about separators.
TEST(FailureText, InvalidAmountNamesTheSeparatorsInUse) {
  const std::string text = "/kassen/a.tgz: lines.csv: \"2,90\" is an invalid float";
  const AmountNotANumber amount(text);
  EXPECT_EQ(FailureText(amount, {'.', ','}),
            text +
                "\nKombiva liest Beträge nach den Regionaleinstellungen mit dem Dezimaltrennzeichen „.“ und mit dem "
                "Tausendertrennzeichen „,“; die Beträge des Exports müssen dieselben Trennzeichen verwenden.");
  EXPECT_EQ(FailureText(amount, {',', '\0'}),
            text +
                "\nKombiva liest Beträge nach den Regionaleinstellungen mit dem Dezimaltrennzeichen „,“ und ohne "
                "Tausendertrennzeichen; die Beträge des Exports müssen dieselben Trennzeichen verwenden.");
  const Error other("/kassen/a.tgz: unexpected end of the archive");
  EXPECT_EQ(FailureText(other, {'.', ','}), other.what());
  const Error lookalike(text, FailureKind::InputDamaged);
  EXPECT_EQ(FailureText(lookalike, {'.', ','}), text);
}

}  // namespace
}  // namespace kombiva
