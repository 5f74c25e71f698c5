/*
 * Runs a table of command-line cases against the program under test, and builds one fixture export
 * that some cases need. RunCliCases skips any case whose `where` does not fit this build and user.
 * For the others it calls setUp, runs the program through RunCli under a shell timeout and an
 * optional file size limit, and then checks the exit status and the printed text. It ends each
 * case with the case's own check, turning any exception from that check into a test failure.
 */
#include "cli_cases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "cli_under_test.h"
#include "export_builder.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva::test {
namespace {

bool RunsHere(Runs where) {
  // The Windows build is taken to be running when the command under test is not the Linux build
  // and names no program file here, which is what a wrapper command gives.
  bool windows = CliIsAnotherBuild() && NativeCli().empty();  // kombiva-cli.exe under wine
  switch (where) {
    case Runs::Everywhere: return true;
    case Runs::OnPosix: return !windows;
    case Runs::OnPosixAsRoot: return !windows && RunningAsRoot();
    case Runs::OnWindows: return windows;
  }
  return false;
}

}  // namespace

void RunCliCases(const std::vector<CliCase>& cases) {
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (!RunsHere(c.where)) {
      std::printf("[ SKIPPED  ] %s: not with this build or user\n", c.what);
      continue;
    }
    c.setUp();
    CommandResult result;
    {
      // The optional FileSizeLimit is made only when the case asks for one, and it ends with this
      // block, before the checks read any files.
      std::optional<FileSizeLimit> limit;
      if (c.fileSizeLimit > 0) limit.emplace(c.fileSizeLimit);
      // `before` comes first, so the case's own shell commands are not timed. GNU timeout sends a
      // termination signal after 60 seconds and a kill 5 seconds later if the program still runs.
      result = RunCli(c.arguments, c.redirection, c.before + "timeout -k 5 60 ");
    }
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    // ESC starts terminal control sequences, so any ESC in the output counts as a control
    // character that reached the terminal.
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << "a control character reached the terminal";
    try {
      c.check();
    } catch (const std::exception& missing) {  // a file that should have stayed can't be read
      ADD_FAILURE() << missing.what();
    }
  }
}

void WriteExportWhoseReportOutgrowsItsTotal(const std::string& data, const std::string& day) {
  platform::CreateFolders(data);
  WriteFile(data + "/index.xml", "<DataSet/>");
  WriteFile(data + "/gdpdu-01-09-2004.dtd", "<!ELEMENT DataSet ANY>");
  std::string lines = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP\r\n";
  // Each "x" line has one field where the header names four, so each of the 300 lines is broken.
  for (int i = 0; i < 300; ++i) lines += "x\r\n";
  WriteExport(day, {{"businesscases.csv", lines}});
}

}  // namespace kombiva::test
