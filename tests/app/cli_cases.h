#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kombiva::test {

// Where a case can run: some need what only a program of this system shows
// (FIFOs, device nodes, a file size limit, the umask, letter case the file
// system keeps apart), some only Windows' devices. Links made here lead
// wine's kombiva-cli.exe as they lead the Linux one.
enum class Runs { Everywhere, OnPosix, OnPosixAsRoot, OnWindows };

// A case made from its reproducer on the command line: what is made before,
// the run, and what must stay of the user's files afterwards.
struct CliCase {
  const char* what;
  Runs where;
  std::function<void()> setUp;
  std::string arguments;    // to kombiva-cli, quoted
  std::string redirection;  // of its stdout, if any
  long long fileSizeLimit;  // stands in for a full disk; 0: none
  int exitCode;
  std::string said;  // a piece of what it printed
  std::function<void()> check;
  std::string before = "";  // shell commands before it
};

// Runs each case that can run here, in order, with the program under test
// stopped after a minute (a run that blocks fails instead of hanging the
// tests): its exit status, what it said, no control character reaching the
// terminal, then its check; a file the check can't read fails the case.
void RunCliCases(const std::vector<CliCase>& cases);

// Small data files in the folder `data` and a daily export `day` of many
// broken lines: a total file of 9 KB and a report of 17 KB, so that with a
// file size limit of 12 KB only the report can't be written.
void WriteExportWhoseReportOutgrowsItsTotal(const std::string& data, const std::string& day);

}  // namespace kombiva::test
