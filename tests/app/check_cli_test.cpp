/*
 * Runs the built kombiva-cli in a shell and checks its exit status, its output, and the report it
 * writes, both for check and for a merge. The test files come from CraftedTotal and from test
 * exports written into a scratch folder. Expected texts are found anywhere in the output rather
 * than compared whole, except where stderr is sent to a file.
 */
#include <gtest/gtest.h>

#include <string>

#include "crafted_total.h"
#include "export_builder.h"
#include "platform/file_system.h"
#include "platform/sha256.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::CraftedTotal;
using test::RunCommand;
using test::ScratchFolder;
using test::ShellQuote;

// `streams` goes inside the parentheses, e.g. " 2>file", so a redirection applies to this run
// alone.
test::CommandResult RunCli(const std::string& arguments, const std::string& streams = "") {
  return RunCommand("(" + ShellQuote(test::BuildBinFolder() + "kombiva-cli") + " " + arguments + streams + ")");
}

TEST(CliCheckTest, ExitStatusSaysWhatWasFound) {
  ScratchFolder scratch;
  CraftedTotal doubled;
  // As the expected texts below show, closing 1 appended again is found doubled, and closing 4
  // appended again leaves Z-Nr. 3 missing.
  doubled.AppendClosingAgain(1);
  std::string good = CraftedTotal().TarBytes();
  test::WriteFile(scratch / "good.tar", good);
  test::WriteFile(scratch / "doubled.tar", doubled.TarBytes());
  CraftedTotal gap;
  gap.AppendClosingAgain(4);
  test::WriteFile(scratch / "gap.tar", gap.TarBytes());
  // Half of a valid TAR is cut short; 2000 'x' bytes are no TAR at all.
  test::WriteFile(scratch / "short.tar", good.substr(0, good.size() / 2));
  test::WriteFile(scratch / "text.tar", std::string(2000, 'x'));
  struct Case {
    std::string arguments;
    int exitCode;
    // Matched with find, so for missing.tar only the prefix before the system's own error text is
    // fixed.
    std::string output;  // a part of it
  };
  // The exit codes the cases fix are 0 for no errors or --help, 3 for errors found, 1 for a file
  // that can't be read, and 2 for wrong arguments.
  const Case cases[] = {
      {ShellQuote(scratch / "good.tar"), 0, "Prüfung " + scratch / "good.tar" + ": 0 Fehler · 0 Warnungen · 0 Hinweise\n"},
      // A missing closing makes the total file wrong for its period.
      {ShellQuote(scratch / "gap.tar"), 3,
       "Prüfung " + scratch / "gap.tar" + ": 1 Fehler (1 Stelle) · 0 Warnungen · 0 Hinweise\n"
       "Es fehlt ein Kassenabschluss: Kasse K1, Z-Nr. 3 (zwischen den Abschlüssen vom 03.01.2026 und vom 05.01.2026)."},
      {ShellQuote(scratch / "doubled.tar"), 3,
       "Fehler [closing-doubled] Kassenabschluss mehrfach enthalten (der Datenimport zählt ihn doppelt): 1\n"
       "  cashpointclosing.csv Zeile 4 Spalte 3: Kasse K1, Z_NR 1 steht schon in Zeile 2\n"},
      {ShellQuote(scratch / "missing.tar"), 1, "kombiva-cli check: " + scratch / "missing.tar" + ": "},
      {ShellQuote(scratch / "short.tar"), 1, scratch / "short.tar" + ": the TAR file is cut short\n"},
      {ShellQuote(scratch / "text.tar"), 1, scratch / "text.tar" + ": not a TAR file\n"},
      {"", 2, "check takes exactly one total file"},
      {ShellQuote(scratch / "good.tar") + " " + ShellQuote(scratch / "good.tar"), 2, "exactly one total file"},
      {"--frobnicate " + ShellQuote(scratch / "good.tar"), 2, "unknown option --frobnicate"},
      {"--report", 2, "--report needs a value"},
      {"--help", 0, "Usage: kombiva-cli check"},
  };
  for (const Case& c : cases) {
    // Names the arguments in any failure, so that a failing case in the loop can be told apart.
    SCOPED_TRACE(c.arguments);
    auto result = RunCli("check " + c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
  }
}

TEST(CliCheckTest, JsonOnStdoutSummaryOnStderrReportOnRequest) {
  ScratchFolder scratch;
  CraftedTotal total;
  total.Append("lines.csv", CraftedTotal::Record("lines.csv", 3));
  test::WriteFile(scratch / "total.tar", total.TarBytes());
  // With stderr sent to a file, the output holds the JSON, and the summary can be compared whole.
  auto result = RunCli("check --json --report " + ShellQuote(scratch / "report.html") + " " +
                           ShellQuote(scratch / "total.tar"),
                       " 2>" + ShellQuote(scratch / "stderr.txt"));
  EXPECT_EQ(result.exitCode, 3);
  test::WriteFile(scratch / "out.json", result.output);
  // Needs python3 on the PATH; it prints six fields of the first finding, joined by single spaces
  // and ended by print's newline.
  auto parsed = RunCommand("python3 -c 'import json,sys; f=json.load(open(sys.argv[1]))[\"findings\"][0]; "
                           "print(*[f[k] for k in (\"rule\",\"severity\",\"file\",\"line\",\"column\",\"text\")])' " +
                           ShellQuote(scratch / "out.json"));
  EXPECT_EQ(parsed.output,
            "closing-unknown error lines.csv 4 1 Kasse K1, Z_NR 3, Z_ERSTELLUNG 2026-01-04T18:00:00: 1 Datensatz ohne Zeile in "
            "cashpointclosing.csv\n");
  EXPECT_EQ(test::ReadFile(scratch / "stderr.txt"),
            "Prüfung " + scratch / "total.tar" + ": 1 Fehler (1 Stelle) · 0 Warnungen · 0 Hinweise\n"
            "Die Prüfung hat 1 Fehler gefunden, die den Datenimport verhindern oder verfälschen können (siehe "
            "Befunde). Wenden Sie sich mit dem Prüfbericht an den Hersteller der Kasse.\n");
  // The report goes where --report says.
  EXPECT_NE(test::ReadFile(scratch / "report.html").find("closing-unknown"), std::string::npos);
}

// The run notes an input chosen twice; the check finds its closing twice.
// The merge itself still ends as it always did.
TEST(CliCheckTest, AMergeChecksItsTotalFileAndWritesTheReportBesideIt) {
  ScratchFolder scratch;
  // b.tgz is a byte copy of a.tgz, so the same input is chosen twice and its closing appears
  // doubled.
  std::string input = scratch / "a.tgz", again = scratch / "b.tgz", out = scratch / "total.tar";
  test::ExportEntries day{{"cashpointclosing.csv", CraftedTotal().files["cashpointclosing.csv"]},
                          {"readme.txt", "hello"}};
  test::WriteExport(input, day);
  test::WriteFile(again, test::ReadFile(input));
  auto result = RunCli("-o " + ShellQuote(out) + " " + ShellQuote(input) + " " + ShellQuote(again));
  // The merge exits with 0 despite the errors found, unlike check, which exits with 3.
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("erfolgreich erstellt.\nPrüfung: 4 Fehler (9 Stellen) · 1 Warnung (13 Stellen) · 2 "
                               "Hinweise (6 Stellen); Prüfbericht " + out + ".pruefbericht.html\n"
                               "Die Gesamtdatei enthält keine Steuersätze (vat.csv fehlt).\n"
                               "Die Gesamtdatei enthält keine Belege (transactions.csv fehlt).\n"
                               "2 Kassenabschlüsse sind doppelt enthalten: Kasse K1, Z-Nr. 1 vom 02.01.2026 (in „a.tgz“ "
                               "und „b.tgz“); "),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("Entfernen Sie die doppelt ausgewählte Datei aus der Auswahl"), std::string::npos)
      << result.output;
  // Without --report, the report is written beside the total file, with ".pruefbericht.html"
  // appended to its name.
  std::string report = test::ReadFile(out + ".pruefbericht.html");
  for (const char* rule : {"regel-closing-doubled", "regel-input-twice", "regel-file-left-out"}) {
    EXPECT_NE(report.find(rule), std::string::npos) << rule;
  }
  // The inputs and the total file with their SHA-256, as the files' bytes have it.
  for (const std::string& file : {input, again, out}) {
    platform::Sha256 hash;
    hash.Update(test::ReadFile(file));
    EXPECT_NE(report.find(platform::HexText(hash.Finish())), std::string::npos) << file;
  }

  // Removing the report first lets the last check tell whether --no-check wrote one.
  platform::RemoveFile(out + ".pruefbericht.html");
  result = RunCli("--no-check -o " + ShellQuote(out) + " " + ShellQuote(input));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output.find("Prüfung"), std::string::npos) << result.output;
  EXPECT_FALSE(platform::FileExists(out + ".pruefbericht.html"));
}

}  // namespace
}  // namespace kombiva
