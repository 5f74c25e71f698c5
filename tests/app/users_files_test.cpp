// Nothing of the user's destroyed: what an unlucky or a hostile user does to
// the working folders, the total file and its Prüfbericht, each case made
// from its reproducer on the command line, and what must stay of their files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_cases.h"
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
using test::Runs;
using test::ScratchFolder;
using test::ShellQuote;
using test::WriteExport;
using test::WriteExportWhoseReportOutgrowsItsTotal;
using test::WriteFile;

// Header of a minimal businesscases.csv with CRLF line ends, which each Record row below matches
// field for field.
const std::string kHeader = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP\r\n";

// Two registers' rows differ only in the quoted id, so the concurrency test can search a total for
// the other register's id to find a foreign row.
std::string Record(const std::string& registerId, int number) {
  return "\"" + registerId + "\";\"t\";" + std::to_string(number) + ";\"Umsatz\"\r\n";
}

// Tells whether a folder still holds an entry named like the program's temporary files, which no
// failed write may leave behind.
bool AnyTemporaryFileIn(const std::string& folder) {
  for (const auto& entry : platform::ListFolder(folder)) {
    if (entry.name.starts_with("~kombiva-")) return true;
  }
  return false;
}

TEST(UsersFilesTest, EachCaseKeepsTheUsersFilesAndTellsAFailedWrite) {
  ScratchFolder scratch;
  // Every path in the cases is this folder's path plus a name, so the expected messages can spell
  // out the full paths.
  const std::string s = scratch.path();
  auto q = [&](const std::string& name) { return ShellQuote(s + name); };
  const std::string day = s + "day1.tgz";
  WriteExport(day, {{"businesscases.csv", kHeader + Record("K1", 1)}});
  // Kept so a later check can show that the input is unchanged byte for byte.
  const std::string dayBytes = ReadFile(day);
  // The crafted total as built, used by the case that names it as its own report.
  const std::string good = CraftedTotal().TarBytes();
  WriteFile(s + "good.tar", good);
  CraftedTotal doubled;  // errors: exit 3 where nothing else fails
  doubled.AppendClosingAgain(1);
  WriteFile(s + "doubled.tar", doubled.TarBytes());
  CraftedTotal hostile;
  // A file name and a closing field with control characters and a broken byte, which case 8
  // expects the findings list to print escaped.
  hostile.files["evil\x1b[2J\xff.csv"] = "x\r\n";
  hostile.Replace("cashpointclosing.csv", "\r\n\"K1\"", "\r\n\"K1\x1b]0;owned\x07\"");
  WriteFile(s + "hostile.tar", hostile.TarBytes());

  // Titles are numbered by the kind of harm they guard against, so several cases share a number;
  // cases needing links, FIFOs, devices, root or the NUL device run only where their Runs value
  // allows.
  const std::vector<test::CliCase> cases{
      {"1: a killed run's lock file makes no folder Kombiva's", Runs::Everywhere,
       [&] {
         // A user's own file in an unmarked result folder, beside an empty lock file as a killed
         // run leaves it: the lock file must not make the folder count as the program's.
         platform::CreateFolders(s + "W1/result");
         WriteFile(s + "W1/result/notes.txt", "mine\n");
         WriteFile(s + "W1/kombiva.lock", "");
       },
       "-q -o " + q("o1.tar") + " --work-dir " + q("W1/") + " " + q("day1.tgz"), "", 0, 1,
       s + "W1/result holds files that Kombiva did not put there",
       [&] {
         // The user's file is untouched and no total file was written.
         EXPECT_EQ(ReadFile(s + "W1/result/notes.txt"), "mine\n");
         EXPECT_FALSE(platform::FileExists(s + "o1.tar"));
       }},
      {"2: a lock file that can't be taken fails the run before anything is emptied", Runs::Everywhere,
       [&] {
         // A folder where the lock file belongs cannot be taken as the lock, while the marked temp
         // folder beside it would otherwise be one the run may empty.
         platform::CreateFolders(s + "W2/kombiva.lock");
         platform::CreateFolders(s + "W2/temp");
         WriteFile(s + "W2/temp/.kombiva-working-folder", "");
         WriteFile(s + "W2/temp/lines.csv", "a killed run's");
       },
       "-q -o " + q("o2.tar") + " --work-dir " + q("W2/") + " " + q("day1.tgz"), "", 0, 1,
       "Unable to lock file \"" + s + "W2/kombiva.lock\": ",
       [&] {
         // The left-over file still being there shows that the run failed before emptying
         // anything.
         EXPECT_EQ(ReadFile(s + "W2/temp/lines.csv"), "a killed run's");
         EXPECT_FALSE(platform::FileExists(s + "o2.tar"));
       }},
      {"4: a report that is the checked file is refused", Runs::Everywhere, [] {},
       "check --report " + q("good.tar") + " " + q("good.tar"), "", 0, 2,
       "The report " + s + "good.tar would replace " + s + "good.tar. Choose another name.",
       [&] { EXPECT_EQ(ReadFile(s + "good.tar"), good); }},
      {"4: a report whose name leads to an input is refused", Runs::Everywhere,
       [&] { ASSERT_EQ(::symlink(day.c_str(), (s + "o4.tar.pruefbericht.html").c_str()), 0); },
       "-q -o " + q("o4.tar") + " " + q("day1.tgz"), "", 0, 2,
       "The report " + s + "o4.tar.pruefbericht.html would replace " + day + ". Choose another name.",
       [&] {
         // The input the report's name leads to is unchanged, and no total file was written.
         EXPECT_EQ(ReadFile(day), dayBytes);
         EXPECT_FALSE(platform::FileExists(s + "o4.tar"));
       }},
      {"4: a link at the report's name is neither replaced nor written through", Runs::OnPosix,
       [&] {
         // The link's target is a user's file that must keep its content.
         WriteFile(s + "notes.html", "mine");
         ASSERT_EQ(::symlink((s + "notes.html").c_str(), (s + "o4b.tar.pruefbericht.html").c_str()), 0);
       },
       "-q -o " + q("o4b.tar") + " " + q("day1.tgz"), "", 0, 2,
       "The report " + s + "o4b.tar.pruefbericht.html is a link.",
       [&] {
         // Both the target and the link itself stay, so the link was neither replaced nor written
         // through.
         EXPECT_EQ(ReadFile(s + "notes.html"), "mine");
         EXPECT_EQ(platform::EntryKindOf(s + "o4b.tar.pruefbericht.html"), platform::EntryKind::Link);
         EXPECT_FALSE(platform::FileExists(s + "o4b.tar"));
       }},
      {"5: an output that is a folder is refused", Runs::Everywhere, [&] { platform::CreateFolders(s + "o5"); },
       "-q -o " + q("o5") + " " + q("day1.tgz"), "", 0, 2, "The total file " + s + "o5 is a folder.",
       [&] { EXPECT_TRUE(platform::FolderExists(s + "o5")); }},
      {"5: an output that is a FIFO is refused", Runs::OnPosix,
       [&] { ASSERT_EQ(::mkfifo((s + "o5.fifo").c_str(), 0600), 0); }, "-q -o " + q("o5.fifo") + " " + q("day1.tgz"),
       "", 0, 2, "The total file " + s + "o5.fifo is not a regular file.",
       [&] { EXPECT_EQ(platform::KindOf(s + "o5.fifo"), platform::PathKind::Other); }},
      {"5: an output that is a device is refused, for root too", Runs::OnPosixAsRoot,
       [&] { ASSERT_EQ(::mknod((s + "o5.full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0); },  // as /dev/full
       "-q -o " + q("o5.full") + " " + q("day1.tgz"), "", 0, 2, "The total file " + s + "o5.full is not a regular file.",
       [&] { EXPECT_EQ(platform::KindOf(s + "o5.full"), platform::PathKind::Other); }},
      {"5: an output that is Windows' NUL device is refused", Runs::OnWindows, [] {},
       "-q -o NUL " + q("day1.tgz"), "", 0, 2, "The total file NUL is not a regular file.", [] {}},
      {"6: findings that can't be written are a failure, before errors found", Runs::Everywhere, [] {},
       "check --json " + q("doubled.tar"), ">/dev/full", 0, 1,
       "kombiva-cli check: Unable to write the findings to standard output: ", [] {}},
      {"6: a report that can't be written completely is a failure, and none is left", Runs::OnPosix, [] {},
       "check --report " + q("r6.html") + " " + q("doubled.tar"), ">/dev/null", 2048, 1,
       "kombiva-cli check: " + s + "r6.html: File too large",
       [&] {
         // A failed report is left neither under its own name nor as a temporary file in the
         // folder.
         EXPECT_FALSE(platform::FileExists(s + "r6.html"));
         EXPECT_FALSE(AnyTemporaryFileIn(s));
       }},
      {"6: a merge whose report can't be written keeps its total file and says why", Runs::OnPosix,
       [&] {
         // Builds the data folder and the export for this case, which expects the total file
         // written and its report refused.
         WriteExportWhoseReportOutgrowsItsTotal(s + "data6", s + "day6.tgz");
       },
       "-q --data-dir " + q("data6") + " -o " + q("o6.tar") + " " + q("day6.tgz"), "", 12000, 0,
       "Prüfbericht nicht geschrieben: File too large (" + s + "o6.tar.pruefbericht.html)\n",
       [&] {
         // The total file is kept with its entries even though its report could not be written.
         EXPECT_FALSE(test::TarNames(s + "o6.tar").empty());
         EXPECT_FALSE(platform::FileExists(s + "o6.tar.pruefbericht.html"));
         EXPECT_FALSE(AnyTemporaryFileIn(s));
       }},
      {"7: a FIFO to check is refused, not waited on", Runs::OnPosix,
       [&] {
         // The FIFO is made first; the background writer started next gives a reading check an
         // end.
         ASSERT_EQ(::mkfifo((s + "t7.fifo").c_str(), 0600), 0);
         // A check that reads it anyway gets an empty file within 20 s
         // instead of waiting for ever.
         test::RunCommand("timeout 20 sh -c ': >" + q("t7.fifo") + "' >/dev/null 2>&1 &");
       },
       "check " + q("t7.fifo"), "", 0, 1, s + "t7.fifo is not a regular file", [] {}},
      {"7: a device to check is refused", Runs::OnPosix, [] {}, "check /dev/zero", "", 0, 1,
       "/dev/zero is not a regular file", [] {}},
      {"7: Windows' NUL device to check is refused", Runs::OnWindows, [] {}, "check NUL", "", 0, 1,
       "NUL is not a regular file", [] {}},
      {"7: a folder to check is refused as one", Runs::Everywhere, [&] { platform::CreateFolders(s + "t7"); },
       "check " + q("t7"), "", 0, 1, s + "t7 is a folder", [] {}},
      {"8: the findings list shows control characters and broken UTF-8 escaped", Runs::Everywhere, [] {},
       "check " + q("hostile.tar"), "", 0, 3, "  evil\\x1b[2J\\xff.csv: ", [] {}},
      {"9: the report's name follows the total file's real name", Runs::Everywhere, [] {},
       "-q -o " + q("trail.tar.") + " " + q("day1.tgz"), "", 0, 0, "",
       [&] {
         // When the CLI under test is another build, the file is stored without the trailing dot,
         // and the report must follow that stored name rather than the name as given.
         std::string stored = test::CliIsAnotherBuild() ? s + "trail.tar" : s + "trail.tar.";
         EXPECT_TRUE(platform::FileExists(stored));
         EXPECT_TRUE(platform::FileExists(stored + ".pruefbericht.html"));
         // In that case no report may be named after the given name with its trailing dot.
         if (test::CliIsAnotherBuild()) {
           EXPECT_FALSE(platform::FileExists(s + "trail.tar..pruefbericht.html"));
         }
       }},
  };
  test::RunCliCases(cases);
}

// Two runs at once on one working base whose lock file can't be taken:
// without the lock each would empty and fill the other's folders. Both
// start within a millisecond and would run for a third of a second: they
// overlap. Neither may end well with the other's records, round after round.
TEST(UsersFilesTest, TwoRunsAtOnceOnAnUnopenableLockNeverEndWithEachOthersRecords) {
  // Each run names its one input 200 times, each with 2000 rows, so a run merges 400000 records.
  constexpr int kInputsPerRun = 200;  // 9 MB of records, a third of a second's run
  constexpr int kRecordsPerInput = 2000;
  ScratchFolder scratch;
  const std::string s = scratch.path();
  // A folder at the lock file's name keeps the lock from being taken, as in case 2.
  platform::CreateFolders(s + "W/kombiva.lock");
  const std::vector<std::string> registers{"KA", "KB"};
  std::string bothAtOnce;
  for (const std::string& registerId : registers) {
    std::string input = s + registerId + ".tgz";
    std::string records = kHeader;
    for (int number = 1; number <= kRecordsPerInput; ++number) records += Record(registerId, number);
    WriteExport(input, {{"businesscases.csv", records}});
    // --no-check keeps the run to merging, and each register writes its own total file.
    std::string arguments = "-q --no-check --work-dir " + ShellQuote(s + "W/") + " -o " + ShellQuote(s + registerId + ".tar");
    for (int i = 0; i < kInputsPerRun; ++i) arguments += " " + ShellQuote(input);
    // Each run goes to the background and saves its output and exit code to files; the command
    // ends with wait, so both runs finish before anything is read.
    bothAtOnce += "{ " + test::CliCommand() + " " + arguments + " >" + ShellQuote(s + registerId + ".out") +
                  " 2>&1; echo $? >" + ShellQuote(s + registerId + ".rc") + "; } & ";
  }
  // Repeated for three rounds, since whether the two runs interleave can differ from one round to
  // the next.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    test::RunCommand(bothAtOnce + "wait");
    for (const std::string& registerId : registers) {
      SCOPED_TRACE(registerId);
      std::string said = ReadFile(s + registerId + ".out");
      // The exit code as the shell wrote it to the .rc file.
      int exitCode = std::stoi(ReadFile(s + registerId + ".rc"));
      // Both runs must fail on the lock and say which lock file it was.
      EXPECT_EQ(exitCode, 1) << said;
      EXPECT_NE(said.find("Unable to lock file \"" + s + "W/kombiva.lock\": "), std::string::npos) << said;
      // Should a run succeed anyway, its total may hold only its own register's rows; it is then
      // removed, so the next round starts without it.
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
