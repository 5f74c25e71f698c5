// Nothing of the user's destroyed: what an unlucky or a hostile user does to
// the working folders, the total file and its Prüfbericht, each case made
// from its reproducer on the command line, and what must stay of their files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli_under_test.h"
#include "crafted_total.h"
#include "export_builder.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::CraftedTotal;
using test::ReadFile;
using test::RunCli;
using test::ScratchFolder;
using test::ShellQuote;
using test::WriteExport;
using test::WriteFile;

const std::string kHeader = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP\r\n";

std::string Record(const std::string& registerId, int number) {
  return "\"" + registerId + "\";\"t\";" + std::to_string(number) + ";\"Umsatz\"\r\n";
}

// Where a case can run: some need what only a POSIX build shows (FIFOs,
// links, device nodes, a file size limit), some only Windows' devices.
enum class Runs { Everywhere, OnPosix, OnPosixAsRoot, OnWindows };

bool RunsHere(Runs where) {
  bool windows = test::CliIsAnotherBuild();  // kombiva-cli.exe under wine
  switch (where) {
    case Runs::Everywhere: return true;
    case Runs::OnPosix: return !windows;
    case Runs::OnPosixAsRoot: return !windows && test::RunningAsRoot();
    case Runs::OnWindows: return windows;
  }
  return false;
}

struct Case {
  const char* what;
  Runs where;
  std::function<void()> setUp;
  std::string arguments;      // to kombiva-cli, quoted
  std::string redirection;    // of its stdout, if any
  long long fileSizeLimit;    // stands in for a full disk; 0: none
  int exitCode;
  std::string said;           // a piece of what it printed
  std::function<void()> check;
};

TEST(UsersFilesTest, EachCaseKeepsTheUsersFilesAndTellsAFailedWrite) {
  ScratchFolder scratch;
  const std::string s = scratch.path();
  auto q = [&](const std::string& name) { return ShellQuote(s + name); };
  const std::string day = s + "day1.tgz";
  WriteExport(day, {{"businesscases.csv", kHeader + Record("K1", 1)}});
  const std::string dayBytes = ReadFile(day);
  const std::string good = CraftedTotal().TarBytes();
  WriteFile(s + "good.tar", good);
  CraftedTotal doubled;  // errors: exit 3 where nothing else fails
  doubled.AppendClosingAgain(1);
  WriteFile(s + "doubled.tar", doubled.TarBytes());
  CraftedTotal hostile;
  hostile.files["evil\x1b[2J\xff.csv"] = "x\r\n";
  hostile.Replace("cashpointclosing.csv", "\r\n\"K1\"", "\r\n\"K1\x1b]0;owned\x07\"");
  WriteFile(s + "hostile.tar", hostile.TarBytes());

  const std::vector<Case> cases{
      {"1: a killed run's lock file makes no folder Kombiva's", Runs::Everywhere,
       [&] {
         platform::CreateFolders(s + "W1/result");
         WriteFile(s + "W1/result/notes.txt", "mine\n");
         WriteFile(s + "W1/kombiva.lock", "");
       },
       "-q -o " + q("o1.tar") + " --work-dir " + q("W1/") + " " + q("day1.tgz"), "", 0, 1,
       s + "W1/result holds files that Kombiva did not put there",
       [&] {
         EXPECT_EQ(ReadFile(s + "W1/result/notes.txt"), "mine\n");
         EXPECT_FALSE(platform::FileExists(s + "o1.tar"));
       }},
      {"2: a lock file that can't be taken fails the run before anything is emptied", Runs::Everywhere,
       [&] {
         platform::CreateFolders(s + "W2/kombiva.lock");
         platform::CreateFolders(s + "W2/temp");
         WriteFile(s + "W2/temp/.kombiva-working-folder", "");
         WriteFile(s + "W2/temp/lines.csv", "a killed run's");
       },
       "-q -o " + q("o2.tar") + " --work-dir " + q("W2/") + " " + q("day1.tgz"), "", 0, 1,
       "Unable to lock file \"" + s + "W2/kombiva.lock\": ",
       [&] {
         EXPECT_EQ(ReadFile(s + "W2/temp/lines.csv"), "a killed run's");
         EXPECT_FALSE(platform::FileExists(s + "o2.tar"));
       }},
      {"3: a killed run's temporary file beside the output goes with the next run, however new",
       Runs::Everywhere, [&] { WriteFile(s + "~kombiva-0123456789abcdef.tmp", "half a total file"); },
       "-q --no-check -o " + q("o3.tar") + " " + q("day1.tgz"), "", 0, 0, "",
       [&] {
         EXPECT_FALSE(platform::FileExists(s + "~kombiva-0123456789abcdef.tmp"));
         EXPECT_TRUE(platform::FileExists(s + "o3.tar"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!RunsHere(c.where)) {
      std::printf("[ SKIPPED  ] %s: not with this build or user\n", c.what);
      continue;
    }
    c.setUp();
    test::CommandResult result;
    {
      std::optional<test::FileSizeLimit> limit;
      if (c.fileSizeLimit > 0) limit.emplace(c.fileSizeLimit);
      result = RunCli(c.arguments, c.redirection);
    }
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << "a control character reached the terminal";
    c.check();
  }
}

// Two runs at once on one working base whose lock file can't be taken:
// without the lock each would empty and fill the other's folders. Both
// start within a millisecond and would run for a third of a second: they
// overlap. Neither may end well with the other's records, round after round.
TEST(UsersFilesTest, TwoRunsAtOnceOnAnUnopenableLockNeverEndWithEachOthersRecords) {
  constexpr int kInputsPerRun = 200;  // 9 MB of records, a third of a second's run
  constexpr int kRecordsPerInput = 2000;
  ScratchFolder scratch;
  const std::string s = scratch.path();
  platform::CreateFolders(s + "W/kombiva.lock");
  const std::vector<std::string> registers{"KA", "KB"};
  std::string bothAtOnce;
  for (const std::string& registerId : registers) {
    std::string input = s + registerId + ".tgz";
    std::string records = kHeader;
    for (int number = 1; number <= kRecordsPerInput; ++number) records += Record(registerId, number);
    WriteExport(input, {{"businesscases.csv", records}});
    std::string arguments = "-q --no-check --work-dir " + ShellQuote(s + "W/") + " -o " + ShellQuote(s + registerId + ".tar");
    for (int i = 0; i < kInputsPerRun; ++i) arguments += " " + ShellQuote(input);
    bothAtOnce += "{ " + test::CliCommand() + " " + arguments + " >" + ShellQuote(s + registerId + ".out") +
                  " 2>&1; echo $? >" + ShellQuote(s + registerId + ".rc") + "; } & ";
  }
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    test::RunCommand(bothAtOnce + "wait");
    for (const std::string& registerId : registers) {
      SCOPED_TRACE(registerId);
      std::string said = ReadFile(s + registerId + ".out");
      int exitCode = std::stoi(ReadFile(s + registerId + ".rc"));
      EXPECT_EQ(exitCode, 1) << said;
      EXPECT_NE(said.find("Unable to lock file \"" + s + "W/kombiva.lock\": "), std::string::npos) << said;
      if (exitCode == 0) {
        std::string other = registerId == "KA" ? "KB" : "KA";
        std::string records = test::TarEntry(s + registerId + ".tar", "businesscases.csv");
        EXPECT_EQ(records.find("\"" + other + "\""), std::string::npos) << records;
        platform::RemoveFile(s + registerId + ".tar");
      }
    }
  }
}

}  // namespace
}  // namespace kombiva
