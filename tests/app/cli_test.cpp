/*
 * Tests kombiva-cli as a separate process started through the shell. The tests cover usage errors
 * and their exit status 2, help and version, a normal merge and its status lines, failed runs with
 * status 1, and a SIGINT that must end the run with status 130. Each test works in its own
 * ScratchFolder and checks that a failed or stopped run leaves no output file behind. Where a work
 * folder is given, the tests also check that no temp or result folder is left. kDay is the one-day
 * export most tests merge.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_under_test.h"
#include "export_builder.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ExportEntries;
using test::ReadFile;
using test::RunCli;
using test::ScratchFolder;
using test::ShellQuote;
using test::TarEntry;
using test::TarNames;
using test::WriteExport;

// kDay is one register day: a business case and one VAT line with four-decimal amounts and "," as
// the decimal separator. The merge test expects them back with two decimals, so "11,9000" becomes
// "11,90".
const ExportEntries kDay{{"businesscases.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP\r\n\"K1\";\"t\";1;\"Umsatz\"\r\n"},
                         {"transactions_vat.csv",
                          "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST\r\n"
                          "\"K1\";\"t\";1;\"1\";1;11,9000;10,0000;1,9000\r\n"}};

TEST(CliUsageTest, BadUsageExitsWithTwoAndDoesNoWork) {
  ScratchFolder scratch;
  std::string input = scratch / "a.tgz";
  WriteExport(input, kDay);
  std::string out = ShellQuote(scratch / "out.tar");
  struct Case {
    std::string arguments;
    std::string message;
  };
  // Each case breaks one usage rule and otherwise gives valid arguments, so the message checked
  // comes from that rule alone.
  const std::vector<Case> cases{
      {ShellQuote(input), "no output file given"},
      {"-o " + out, "no input files given"},
      {"-o " + out + " " + ShellQuote(scratch / "missing.tgz"), "input file not found: " + scratch / "missing.tgz"},
      {"--frobnicate -o " + out + " " + ShellQuote(input), "unknown option --frobnicate"},
      {"--decimal-separator ,, -o " + out + " " + ShellQuote(input), "takes a single character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    auto result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    // No case may leave out.tar behind, because a usage error must stop the run before any work.
    EXPECT_FALSE(platform::FileExists(scratch / "out.tar"));
  }
}

TEST(CliUsageTest, HelpAndVersion) {
  auto help = RunCli("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("Usage: kombiva-cli [options] -o OUTPUT INPUT..."), std::string::npos);
  auto version = RunCli("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "kombiva-cli 2.1.0\n");
}

TEST(CliRunTest, MergesWithTheIndexFormatByDefaultAndPrintsStatusLines) {
  ScratchFolder scratch;
  std::string input = scratch / "Z0001.tgz", out = scratch / "total.tar", work = scratch / "work";
  WriteExport(input, kDay);
  // --work-dir puts temp and result under the scratch folder, so the test can check afterwards
  // that the run removed both.
  auto result = RunCli("--work-dir " + ShellQuote(work) + " -o " + ShellQuote(out) + " " + ShellQuote(input));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The three status lines must appear together and in this order. The input is named without its
  // folder, the output with its full path.
  EXPECT_NE(result.output.find("Bearbeite Datei Z0001.tgz\nErzeuge Gesamtdatei\nDatei " + out +
                               " erfolgreich erstellt.\n"),
            std::string::npos)
      << result.output;
  // The amounts come back rounded to two decimals: 11,9000 becomes 11,90 and 1,9000 becomes 1,90.
  EXPECT_EQ(TarEntry(out, "transactions_vat.csv"),
            "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST\r\n"
            "\"K1\";\"t\";1;\"1\";1;11,90;10,00;1,90\r\n");
  EXPECT_FALSE(platform::FolderExists(work + "/temp"));
  EXPECT_FALSE(platform::FolderExists(work + "/result"));
}

TEST(CliRunTest, UmlautsInTheInputTheOutputAndTheWorkingBase) {
  ScratchFolder scratch;
  // The string literals are split after each hex escape because "b" is a hex digit: without the
  // split, "\x9Cb" would be read as one escape. The escapes are UTF-8 bytes.
  std::string base = scratch / "\xC3\x9C" "bergabe K\xC3\xB6ln/";  // Übergabe Köln
  platform::CreateFolders(base);
  std::string input = base + "Tagesabschl\xC3\xBC" "sse.tgz", out = base + "Gesamtdatei \xC3\xA4.tar";
  std::string work = base + "Stra\xC3\x9F" "e/";
  WriteExport(input, kDay);
  // -q silences the status lines; only the exit status and the merged content matter here.
  auto result = RunCli("-q --work-dir " + ShellQuote(work) + " -o " + ShellQuote(out) + " " + ShellQuote(input));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(TarEntry(out, "businesscases.csv"), kDay[0].second);
  EXPECT_FALSE(platform::FolderExists(work + "temp"));
}

TEST(CliRunTest, AFailedRunExitsWithOneAndNamesTheFile) {
  ScratchFolder scratch;
  std::string input = scratch / "a.tgz", out = scratch / "total.tar";
  WriteExport(input, kDay);
  // With "." as the decimal separator and "," as the thousands separator, "11,9000" can't be read.
  // The message then names the input, the entry and the line, and suggests the separator the line
  // seems to use.
  auto result = RunCli("--decimal-separator . --thousands-separator , -q -o " + ShellQuote(out) + " " +
                       ShellQuote(input));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output,
            "kombiva-cli: " + input + ": transactions_vat.csv, line 2: \"11,9000\" is an invalid float (the line "
            "seems to use the decimal separator \",\"; Kombiva reads fields divided by \";\", the decimal separator "
            "\".\" and the thousands separator \",\")\n");
  EXPECT_FALSE(platform::FileExists(out));
}

// Every damaged input is named, each on a line of its own, not only the
// first one met.
TEST(CliRunTest, EveryDamagedInputIsNamedOnALineOfItsOwn) {
  ScratchFolder scratch;
  std::vector<std::string> inputs;
  for (const char* name : {"a.tgz", "b.tgz", "c.tgz", "d.tgz"}) inputs.push_back(scratch / name);
  WriteExport(inputs[0], kDay);
  WriteExport(inputs[2], kDay);
  // 700 bytes of "x" are neither TAR nor gzip. Inputs b and d are damaged while a and c are valid,
  // and the expected output names both damaged inputs in the order they were given.
  for (size_t damaged : {1, 3}) std::ofstream(inputs[damaged], std::ios::binary) << std::string(700, 'x');
  std::string arguments = "-q -o " + ShellQuote(scratch / "total.tar");
  for (const std::string& input : inputs) arguments += " " + ShellQuote(input);
  auto result = RunCli(arguments);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "kombiva-cli: Input " + inputs[1] + " is not a TAR or TGZ archive.\n" +
                               "kombiva-cli: Input " + inputs[3] + " is not a TAR or TGZ archive.\n");
  EXPECT_FALSE(platform::FileExists(scratch / "total.tar"));
}

TEST(CliRunTest, APreparationThatCantBeDoneSafelyExitsWithOneAndTouchesNothing) {
  ScratchFolder scratch;
  std::string input = scratch / "a.tgz", out = scratch / "total.tar", work = scratch / "work/";
  WriteExport(input, kDay);
  // A result folder that holds a file Kombiva did not write must be refused rather than emptied,
  // so mine.txt has to survive.
  platform::CreateFolders(work + "result");
  test::WriteFile(work + "result/mine.txt", "mine");
  auto foreign = RunCli("-q --work-dir " + ShellQuote(work) + " -o " + ShellQuote(out) + " " + ShellQuote(input));
  EXPECT_EQ(foreign.exitCode, 1);
  EXPECT_NE(foreign.output.find(work + "result holds files that Kombiva did not put there"), std::string::npos)
      << foreign.output;
  EXPECT_EQ(ReadFile(work + "result/mine.txt"), "mine");

  // --data-dir names a folder that does not exist, so copying the fixed files fails, and the
  // message names the DTD that could not be copied.
  auto noData = RunCli("-q --data-dir " + ShellQuote(scratch / "nodata") + " -o " + ShellQuote(out) + " " +
                       ShellQuote(input));
  EXPECT_EQ(noData.exitCode, 1);
  EXPECT_NE(noData.output.find("Unable to copy file \""), std::string::npos) << noData.output;
  EXPECT_NE(noData.output.find("gdpdu-01-09-2004.dtd\" to"), std::string::npos) << noData.output;
  EXPECT_FALSE(platform::FileExists(out));
}

// Reads the SigCgt line of /proc/<pid>/status, a hex mask of the signals that have a handler,
// where signal n is bit n-1. If the file or the line is missing, for example because the process
// has ended, it returns false.
bool CatchesInterrupt(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
  }
  return false;
}

TEST(CliRunTest, CtrlCStopsTheRunCleansUpAndExitsWith130) {
  if (test::CliIsAnotherBuild()) GTEST_SKIP() << "sends SIGINT to the Linux program; wine has no console to pass it on";
  ScratchFolder scratch;
  std::string input = scratch / "a.tgz", out = scratch / "total.tar", work = scratch / "work/";
  WriteExport(input, kDay);
  std::vector<std::string> arguments{test::LinuxCli(), "--work-dir", work, "-o", out};
  arguments.insert(arguments.end(), 400, input);  // long enough a run to be stopped in the middle
  std::string errors = scratch / "stderr.txt";

  // fork and execv are used rather than a shell, so the pid that gets signalled is the program's
  // own.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // In the child, stderr goes to `errors`, so the parent can read the "Abgebrochen" line after
    // the run.
    std::freopen(errors.c_str(), "w", stderr);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // Polls until the program has installed its SIGINT handler, for up to 20 seconds. A SIGINT sent
  // before that would end the program with the default action, and WIFEXITED would then be false.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!CatchesInterrupt(pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(pid, SIGINT);
  int status = 0;
  ::waitpid(pid, &status, 0);

  // 130 is 128 plus SIGINT, the status the shell convention gives a run ended by Ctrl-C.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  std::string printed = ReadFile(errors);
  EXPECT_NE(printed.find("Abgebrochen nach "), std::string::npos) << printed;
  EXPECT_FALSE(platform::FileExists(out));
  EXPECT_FALSE(platform::FolderExists(work + "temp"));
  EXPECT_FALSE(platform::FolderExists(work + "result"));
}

}  // namespace
}  // namespace kombiva
