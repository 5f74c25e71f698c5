// Nothing beside the user's files is touched that Kombiva didn't make: each
// case of a hostile probe as a row of its own, made from its reproducer on
// the command line (kombiva-cli.exe under wine too where it applies), with
// what must stay of the user's files; then the cases that need two
// processes, a kill or a look at the system calls.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_cases.h"
#include "cli_under_test.h"
#include "crafted_total.h"
#include "export_builder.h"
#include "platform/file_system.h"
#include "platform/sha256.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ReadFile;
using test::Runs;
using test::ScratchFolder;
using test::ShellQuote;
using test::WriteExport;
using test::WriteExportWhoseReportOutgrowsItsTotal;
using test::WriteFile;

const std::string kHeader = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP\r\n";

std::string Records(const std::string& registerId, int count) {
  std::string records = kHeader;
  for (int number = 1; number <= count; ++number) {
    records += "\"" + registerId + "\";\"t\";" + std::to_string(number) + ";\"Umsatz\"\r\n";
  }
  return records;
}

// A Prüfbericht as an older Kombiva wrote it: its mark in the head.
const std::string kOlderReport =
    "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"generator\" content=\"Kombiva 2.0.0\">\n</head>\n<body>die ältere Gesamtdatei</body>\n</html>\n";

std::string Sha256Of(const std::string& path) {
  platform::Sha256 hash;
  hash.Update(ReadFile(path));
  return platform::HexText(hash.Finish());
}

// Whether the report at `report` is the one of the total file at `total`:
// it names the file's SHA-256 as written.
bool ReportDescribes(const std::string& report, const std::string& total) {
  return ReadFile(report).find(Sha256Of(total)) != std::string::npos;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : platform::ListFolder(folder)) names.insert(entry.name);
  return names;
}

// The sanitizers' options for a program that strace traces: LeakSanitizer
// can't work under ptrace, so the traced run checks no leaks.
std::string AsanOptionsUnderStrace() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string(options ? options : "") + (options && *options ? ":" : "") + "detect_leaks=0";
}

// A kombiva-cli of this system (NativeCli) started in the background, its
// stderr in a file, with `wrapper` (strace, say) in front if given.
class StartedCli {
 public:
  StartedCli(const std::vector<std::string>& wrapper, const std::vector<std::string>& arguments,
             const std::string& errors, const std::string& temporaryFolder = "") {
    std::vector<std::string> argv = wrapper;
    argv.push_back(test::NativeCli());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!temporaryFolder.empty()) ::setenv("TMPDIR", temporaryFolder.c_str(), 1);
      if (!wrapper.empty()) ::setenv("ASAN_OPTIONS", AsanOptionsUnderStrace().c_str(), 1);
      std::freopen(errors.c_str(), "w", stderr);
      std::freopen("/dev/null", "w", stdout);
      std::vector<char*> pointers;
      for (auto& argument : argv) pointers.push_back(argument.data());
      pointers.push_back(nullptr);
      ::execvp(pointers[0], pointers.data());
      ::_exit(127);
    }
  }
  ~StartedCli() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  StartedCli(const StartedCli&) = delete;
  StartedCli& operator=(const StartedCli&) = delete;

  pid_t pid() const { return pid_; }
  // Its exit status, or 128 and the signal that ended it.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
};

// Waits up to half a minute for `found`, asking every millisecond.
bool WaitFor(const std::function<bool()>& found) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!found()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool Says(const std::string& errors, const std::string& text) {
  try {
    return ReadFile(errors).find(text) != std::string::npos;
  } catch (const std::exception&) {
    return false;
  }
}

// A file in `folder` that the process holds open with at least `size`
// bytes, as /proc names it: what it writes there.
std::optional<std::string> FileItWritesIn(pid_t pid, const std::string& folder, int64_t size) {
  std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
  for (const auto& entry : platform::ListFolder(fds)) {
    char target[4096];
    ssize_t length = ::readlink((fds + entry.name).c_str(), target, sizeof target);
    struct stat info;
    if (length > 0 && std::string(target, static_cast<size_t>(length)).starts_with(folder) &&
        ::stat((fds + entry.name).c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= size) {
      return fds + entry.name;
    }
  }
  return std::nullopt;
}

// strace in front of a run: it lingers two seconds at the `which`th call of
// `call`.
std::vector<std::string> Lingering(const std::string& call, int which) {
  return {"strace", "-f", "-o", "/dev/null", "-e", "trace=" + call,
          "-e", "inject=" + call + ":delay_enter=2000000:when=" + std::to_string(which)};
}

TEST(MadeByKombivaTest, EachCaseLeavesWhatKombivaDidntMakeAndRefusesWhatIsntItsToReplace) {
  ScratchFolder scratch;
  const std::string s = scratch.path();
  auto q = [&](const std::string& name) { return ShellQuote(s + name); };
  const std::string day = s + "day.tgz";
  WriteExport(day, {{"businesscases.csv", Records("K1", 3)}});
  const std::string dayBytes = ReadFile(day);
  WriteFile(s + "good.tar", test::CraftedTotal().TarBytes());
  for (const char* folder : {"d1/", "d2/", "d3/", "d4/", "d4b/", "data4/", "out5/", "d9/"}) {
    platform::CreateFolders(s + folder);
  }

  const std::vector<test::CliCase> cases{
      {"1: a read-only file of the user's named like a temporary one stays beside the total", Runs::Everywhere,
       [&] {
         WriteFile(s + "d1/~kombiva-notes.tmp", "mine");
         test::MakeReadOnly(s + "d1/~kombiva-notes.tmp");
       },
       "-q -o " + q("d1/t.tar") + " " + q("day.tgz"), "", 0, 0, "",
       [&] { EXPECT_EQ(ReadFile(s + "d1/~kombiva-notes.tmp"), "mine"); }},
      {"1: an input named like a temporary file in the output's folder is merged and stays", Runs::Everywhere,
       [&] { WriteFile(s + "d1/~kombiva-export.tmp", dayBytes); },
       "-q -o " + q("d1/u.tar") + " " + q("d1/~kombiva-export.tmp"), "", 0, 0, "",
       [&] {
         EXPECT_EQ(ReadFile(s + "d1/~kombiva-export.tmp"), dayBytes);
         EXPECT_EQ(test::TarEntry(s + "d1/u.tar", "businesscases.csv"), Records("K1", 3));
       }},
      {"1: the user's own kombiva.lock in the working base stays as it was", Runs::Everywhere,
       [&] {
         platform::CreateFolders(s + "W1");
         WriteFile(s + "W1/kombiva.lock", "mine\n");
       },
       "-q --work-dir " + q("W1/") + " -o " + q("d1/v.tar") + " " + q("day.tgz"), "", 0, 0, "",
       [&] {
         EXPECT_EQ(ReadFile(s + "W1/kombiva.lock"), "mine\n");
         EXPECT_TRUE(platform::FileExists(s + "d1/v.tar"));
       }},
      {"2: an output that is a link to standard output is refused, not replaced", Runs::OnPosix,
       [&] { ASSERT_EQ(::symlink("/proc/self/fd/1", (s + "d2/stdout").c_str()), 0); },
       "-q -o " + q("d2/stdout") + " " + q("day.tgz"), "> " + q("captured.tar"), 0, 2,
       "The total file " + s + "d2/stdout is a link.",
       [&] {
         EXPECT_EQ(platform::EntryKindOf(s + "d2/stdout"), platform::EntryKind::Link);
         EXPECT_EQ(ReadFile(s + "captured.tar"), "");
       }},
      {"2: a report that is a link to standard output is refused, not replaced", Runs::OnPosix,
       [&] { ASSERT_EQ(::symlink("/proc/self/fd/1", (s + "d2/report.html").c_str()), 0); },
       "check --report " + q("d2/report.html") + " " + q("good.tar"), "> " + q("findings.txt"), 0, 2,
       "The report " + s + "d2/report.html is a link.",
       [&] { EXPECT_EQ(platform::EntryKindOf(s + "d2/report.html"), platform::EntryKind::Link); }},
      {"3: without a check, Kombiva's report of the older total file goes with it", Runs::Everywhere,
       [&] {
         WriteFile(s + "d3/t.tar", "die ältere Gesamtdatei");
         WriteFile(s + "d3/t.tar.pruefbericht.html", kOlderReport);
       },
       "-q --no-check -o " + q("d3/t.tar") + " " + q("day.tgz"), "", 0, 0, "",
       [&] {
         EXPECT_FALSE(platform::FileExists(s + "d3/t.tar.pruefbericht.html"));
         EXPECT_EQ(Names(s + "d3/"), std::set<std::string>{"t.tar"});
       }},
      {"3: a report that can't be written leaves none of the older total file's", Runs::OnPosix,
       [&] {
         WriteExportWhoseReportOutgrowsItsTotal(s + "data3", s + "day3.tgz");
         WriteFile(s + "d3/u.tar.pruefbericht.html", kOlderReport);
       },
       "-q --data-dir " + q("data3") + " -o " + q("d3/u.tar") + " " + q("day3.tgz"), "", 12000, 0,
       "Prüfbericht nicht geschrieben: File too large (" + s + "d3/u.tar.pruefbericht.html)\n",
       [&] { EXPECT_FALSE(platform::FileExists(s + "d3/u.tar.pruefbericht.html")); }},
      {"4: a FIFO named like a temporary file beside the total neither blocks the run nor goes", Runs::OnPosix,
       [&] { ASSERT_EQ(::mkfifo((s + "d4/~kombiva-x.tmp").c_str(), 0600), 0); },
       "-q -o " + q("d4/t.tar") + " " + q("day.tgz"), "", 0, 0, "",
       [&] {
         EXPECT_EQ(platform::KindOf(s + "d4/~kombiva-x.tmp"), platform::PathKind::Other);
         EXPECT_TRUE(platform::FileExists(s + "d4/t.tar.pruefbericht.html"));
       }},
      {"4: a FIFO in the report's folder doesn't block the check's report", Runs::OnPosix,
       [&] { ASSERT_EQ(::mkfifo((s + "d4b/~kombiva-x.tmp").c_str(), 0600), 0); },
       "check --report " + q("d4b/r.html") + " " + q("good.tar"), ">/dev/null", 0, 0, "",
       [&] { EXPECT_TRUE(platform::FileExists(s + "d4b/r.html")); }},
      {"4: a FIFO index.xml in the data folder is refused at once", Runs::OnPosix,
       [&] {
         ASSERT_EQ(::mkfifo((s + "data4/index.xml").c_str(), 0600), 0);
         WriteFile(s + "data4/gdpdu-01-09-2004.dtd", "<!ELEMENT DataSet ANY>");
       },
       "-q --data-dir " + q("data4") + " -o " + q("d4/u.tar") + " " + q("day.tgz"), "", 0, 1,
       "Unable to copy file \"" + s + "data4/index.xml\"",
       [&] { EXPECT_FALSE(platform::FileExists(s + "d4/u.tar")); }},
      {"5: an output in a folder typed in other letter case is written, checked and reported under one name",
       Runs::OnPosix, [] {}, "-o " + q("OUT5/t.tar") + " " + q("day.tgz"), "", 0, 0,
       "Datei " + s + "out5/t.tar erfolgreich erstellt.\n",
       [&] {
         EXPECT_EQ(Names(s + "out5/"), (std::set<std::string>{"t.tar", "t.tar.pruefbericht.html"}));
         EXPECT_TRUE(ReportDescribes(s + "out5/t.tar.pruefbericht.html", s + "out5/t.tar"));
       }},
      {"9: a full disk names the total file", Runs::OnPosix,
       [&] { WriteExport(s + "day9.tgz", {{"businesscases.csv", Records("K9", 2000)}}); },
       "-q --no-check -o " + q("d9/t.tar") + " " + q("day9.tgz"), "", 60000, 1,
       "Stream write error: File too large (" + s + "d9/t.tar)",
       [&] { EXPECT_EQ(Names(s + "d9/"), std::set<std::string>{}); }},
      {"9: under umask 0222 a merge works all the same", Runs::OnPosix, [] {},
       "-q -o " + q("d9/u.tar") + " " + q("day.tgz"), "", 0, 0, "",
       [&] { EXPECT_TRUE(ReportDescribes(s + "d9/u.tar.pruefbericht.html", s + "d9/u.tar")); }, "umask 0222; "},
      {"9: an output that is one of the inputs is refused before the run, as such a report is", Runs::Everywhere,
       [] {}, "-q -o " + q("day.tgz") + " " + q("day.tgz"), "", 0, 2,
       "The total file " + s + "day.tgz would replace the input " + s + "day.tgz. Choose another name.",
       [&] { EXPECT_EQ(ReadFile(day), dayBytes); }},
      {"9: a report that is a folder is refused before the check", Runs::Everywhere,
       [&] { platform::CreateFolders(s + "d9/r.html"); }, "check --report " + q("d9/r.html") + " " + q("good.tar"),
       ">/dev/null", 0, 2, "The report " + s + "d9/r.html is a folder.",
       [&] { EXPECT_TRUE(platform::FolderExists(s + "d9/r.html")); }},
      {"9: a check of a daily export says what it is", Runs::Everywhere, [] {}, "check " + q("day.tgz"), "", 0, 1,
       s + "day.tgz: not a TAR file but gzip-compressed, as a daily export is", [] {}},
  };
  test::RunCliCases(cases);
}

// Two runs at once into one folder, round after round. The first lingers
// two seconds at a step into place (strace delays its system call) while
// the second runs whole: into two total files, both end well with their
// own; into one, the report beside it is that file's. Without strace, or
// under wine, both start at once.
TEST(MadeByKombivaTest, TwoRunsAtOnceIntoOneFolderEachLeaveTheirFilesWhole) {
  ScratchFolder scratch;
  const std::string s = scratch.path();
  WriteExport(s + "KA.tgz", {{"businesscases.csv", Records("KA", 2000)}});
  WriteExport(s + "KB.tgz", {{"businesscases.csv", Records("KB", 2000)}});
  const bool lingers = !test::NativeCli().empty() && test::HaveCommand("strace");
  struct Scenario {
    const char* what;
    std::string outputA, outputB;
    std::string lingerAt;  // a system call of the first's
    int which;
    std::string startAt;  // what the first says before the second starts
  };
  const Scenario scenarios[] = {
      {"6: into two total files", "a.tar", "b.tar", "rename", 1, "Erzeuge Gesamtdatei"},  // its total file's placing
      {"3: into one total file", "t.tar", "t.tar", "fsync", 2, " erfolgreich erstellt."},  // its report's sync
  };
  for (const Scenario& c : scenarios) {
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
      ScratchFolder out;
      int exitA = -1, exitB = -1;
      ScratchFolder logs;  // fresh, lest an earlier round's words start the second run early
      std::string errorsA = logs / "a.err", errorsB = logs / "b.err";
      if (!test::NativeCli().empty()) {
        StartedCli a(lingers ? Lingering(c.lingerAt, c.which) : std::vector<std::string>{},
                     {"-o", out / c.outputA, s + "KA.tgz"}, errorsA);
        if (lingers) {  // and then some, to be sure it lingers
          ASSERT_TRUE(WaitFor([&] { return Says(errorsA, c.startAt); })) << ReadFile(errorsA);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        StartedCli b({}, {"-o", out / c.outputB, s + "KB.tgz"}, errorsB);
        exitB = b.Wait();
        exitA = a.Wait();
      } else {
        test::RunCommand("{ " + test::CliCommand() + " -o " + ShellQuote(out / c.outputA) + " " + ShellQuote(s + "KA.tgz") +
                         " 2>" + ShellQuote(errorsA) + "; echo $? >" + ShellQuote(logs / "a.rc") + "; } & { " +
                         test::CliCommand() + " -o " + ShellQuote(out / c.outputB) + " " + ShellQuote(s + "KB.tgz") +
                         " 2>" + ShellQuote(errorsB) + "; echo $? >" + ShellQuote(logs / "b.rc") + "; } & wait");
        exitA = std::stoi(ReadFile(logs / "a.rc"));
        exitB = std::stoi(ReadFile(logs / "b.rc"));
      }
      EXPECT_EQ(exitA, 0) << ReadFile(errorsA);
      EXPECT_EQ(exitB, 0) << ReadFile(errorsB);
      std::set<std::string> expected;
      for (const std::string& total : {c.outputA, c.outputB}) {
        expected.insert({total, total + ".pruefbericht.html"});
        if (!platform::FileExists(out / total) || !platform::FileExists(out / (total + ".pruefbericht.html"))) continue;
        EXPECT_TRUE(ReportDescribes(out / (total + ".pruefbericht.html"), out / total)) << total;
      }
      EXPECT_EQ(Names(out.path()), expected);
      if (c.outputA != c.outputB && platform::FileExists(out / c.outputA)) {
        EXPECT_EQ(test::TarEntry(out / c.outputA, "businesscases.csv"), Records("KA", 2000));
      }
    }
  }
}

// Another program changes the total file while it is written, through
// /proc as it can: zeroes what it holds, or cuts it off. The check reads
// from the disk what isn't what was written: the run fails, and no report
// is written for it.
TEST(MadeByKombivaTest, ATotalFileChangedWhileItIsWrittenFailsTheRunAndGetsNoReport) {
  if (test::NativeCli().empty()) GTEST_SKIP() << "changes the file through /proc, which wine's program has not";
  ScratchFolder scratch;
  const std::string s = scratch.path();
  // Many records, which the check takes longer to read than the writing
  // takes to write them: it is well behind when the file changes.
  WriteExport(s + "big.tgz", {{"businesscases.csv", Records("KC", 300000)}});
  struct Change {
    const char* what;
    std::function<void(int fd, off_t size)> make;
  };
  const Change changes[] = {
      {"zeroed", [](int fd, off_t size) { ASSERT_EQ(::pwrite(fd, std::string(size, '\0').data(), size, 0), size); }},
      {"cut off", [](int fd, off_t) { ASSERT_EQ(::ftruncate(fd, 0), 0); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ScratchFolder out;
    std::string errors = s + "run.err";
    StartedCli run({}, {"-o", out / "t.tar", s + "big.tgz"}, errors);
    std::optional<std::string> written;
    ASSERT_TRUE(WaitFor([&] { return (written = FileItWritesIn(run.pid(), out.path(), 1 << 20)).has_value(); }));
    ::kill(run.pid(), SIGSTOP);
    int fd = ::open(written->c_str(), O_WRONLY);
    struct stat info;
    ASSERT_TRUE(fd >= 0 && ::fstat(fd, &info) == 0);
    change.make(fd, info.st_size);
    ::close(fd);
    ::kill(run.pid(), SIGCONT);
    EXPECT_EQ(run.Wait(), 1) << ReadFile(errors);
    EXPECT_TRUE(Says(errors, "t.tar: another program changed the file while Kombiva wrote it")) << ReadFile(errors);
    EXPECT_FALSE(platform::FileExists(out / "t.tar.pruefbericht.html"));
  }
}

// A run killed (SIGKILL) while it unpacks, while it writes the total file,
// and between the total file and its report, then a run once more: nothing
// of the killed run is left anywhere, and the total file and the report
// beside it are both the older ones, or both new (the killed run's total
// file may be without one).
TEST(MadeByKombivaTest, ARunKilledAnywhereLeavesNothingThatTheNextRunDoesntTakeAway) {
  if (test::NativeCli().empty()) GTEST_SKIP() << "kills a program of this system";
  ScratchFolder inputs;
  const std::string in = inputs.path();
  WriteExport(in + "in1.tgz", {{"businesscases.csv", Records("KA", 10)}});
  // A large TSE export: unpacking and writing take long enough to be
  // caught in the middle.
  WriteExport(in + "in2.tgz", {{"businesscases.csv", Records("KA", 10)},
                               {"TSE_0123456789abcdef_20260102.tar", std::string(size_t{40} << 20, 'x')}});
  WriteExport(in + "in3.tgz", {{"businesscases.csv", Records("KA", 10)}});
  const std::string older = "die ältere Gesamtdatei";
  struct Point {
    const char* what;
    std::vector<std::string> wrapper;
    std::function<bool(pid_t, const std::string& errors, const std::string& out)> reached;  // then it is killed
    bool olderStays;
    bool mayLeavePassingName;  // linked in, not yet renamed: the next run removes it
  };
  const std::vector<Point> points{
      {"while it unpacks", {},
       [](pid_t, const std::string& errors, const std::string&) { return Says(errors, "Bearbeite Datei in2.tgz"); },
       true, false},
      {"while it writes the total file", {},
       [](pid_t pid, const std::string& errors, const std::string& out) {
         return Says(errors, "Erzeuge Gesamtdatei") && FileItWritesIn(pid, out, 1 << 20);
       },
       true, false},
      {"between the total file and its report",
       {"strace", "-f", "-o", "/dev/null", "-e", "trace=rename", "-e", "inject=rename:signal=SIGKILL:when=2"},
       nullptr, false, true},
  };
  for (const Point& point : points) {
    SCOPED_TRACE(point.what);
    if (!point.wrapper.empty() && !test::HaveCommand("strace")) {
      std::printf("[ SKIPPED  ] %s: needs strace\n", point.what);
      continue;
    }
    ScratchFolder scratch;
    const std::string tmp = scratch / "tmp/", out = scratch / "out/", errors = scratch / "run.err";
    platform::CreateFolders(tmp);
    platform::CreateFolders(out);
    WriteFile(out + "t.tar", older);
    WriteFile(out + "t.tar.pruefbericht.html", kOlderReport);
    const std::vector<std::string> arguments{"-o", out + "t.tar", in + "in1.tgz", in + "in2.tgz", in + "in3.tgz"};
    {
      StartedCli killed(point.wrapper, arguments, errors, tmp);
      if (point.reached) {
        ASSERT_TRUE(WaitFor([&] { return point.reached(killed.pid(), errors, out); })) << ReadFile(errors);
        ::kill(killed.pid(), SIGKILL);
      }
      EXPECT_EQ(killed.Wait(), 128 + SIGKILL) << ReadFile(errors);
    }
    std::set<std::string> names = Names(out);
    int passing = 0;
    for (const std::string& name : names) {
      if (name == "t.tar" || name == "t.tar.pruefbericht.html") continue;
      EXPECT_TRUE(point.mayLeavePassingName && name.starts_with("~kombiva-") && ++passing == 1) << name;
    }
    if (ReadFile(out + "t.tar") == older) {
      EXPECT_EQ(ReadFile(out + "t.tar.pruefbericht.html"), kOlderReport);
    } else {
      EXPECT_FALSE(point.olderStays);
      if (names.count("t.tar.pruefbericht.html")) {
        EXPECT_TRUE(ReportDescribes(out + "t.tar.pruefbericht.html", out + "t.tar"));
      }
    }

    std::string again = "TMPDIR=" + ShellQuote(tmp) + " " + ShellQuote(test::NativeCli()) + " -q";
    for (const std::string& argument : arguments) again += " " + ShellQuote(argument);
    test::CommandResult result = test::RunCommand(again);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(Names(tmp), std::set<std::string>{});
    EXPECT_EQ(Names(out), (std::set<std::string>{"t.tar", "t.tar.pruefbericht.html"}));
    EXPECT_TRUE(ReportDescribes(out + "t.tar.pruefbericht.html", out + "t.tar"));
  }
}

// A run's system calls: of the names it removes (unlink, rmdir, or the name
// a file is renamed from), every one is a name it made in that run, whatever
// of the user's lies about with names like Kombiva's own.
TEST(MadeByKombivaTest, ARunRemovesNoNameItDidntMakeItself) {
  if (test::NativeCli().empty() || !test::HaveCommand("strace")) GTEST_SKIP() << "needs strace and a program of this system";
  ScratchFolder scratch;
  const std::string s = scratch.path();
  for (const char* folder : {"in", "out", "tmp", "W"}) platform::CreateFolders(s + folder);
  WriteExport(s + "in/day.tgz", {{"businesscases.csv", Records("K1", 3)}});
  WriteFile(s + "in/~kombiva-0123456789abcdef.tmp", ReadFile(s + "in/day.tgz"));
  WriteFile(s + "out/~kombiva-notes.tmp", "mine");
  WriteFile(s + "out/~kombiva-fedcba9876543210.tmp", "mine");
  WriteFile(s + "W/kombiva.lock", "mine");
  const std::string trace = s + "trace.txt";
  for (const std::string& workDir : {std::string(), "--work-dir " + ShellQuote(s + "W/")}) {
    SCOPED_TRACE(workDir.empty() ? "in the temporary folder" : "in a working base of the user's");
    test::CommandResult result = test::RunCommand(
        "ASAN_OPTIONS=" + ShellQuote(AsanOptionsUnderStrace()) + " TMPDIR=" + ShellQuote(s + "tmp") +
        " strace -f -qq -o " + ShellQuote(trace) +
        " -e trace=open,openat,creat,mkdir,mkdirat,link,linkat,rename,renameat,renameat2,unlink,unlinkat,rmdir " +
        ShellQuote(test::NativeCli()) + " -q " + workDir + " -o " + ShellQuote(s + "out/t.tar") + " " +
        ShellQuote(s + "in/day.tgz") + " " + ShellQuote(s + "in/~kombiva-0123456789abcdef.tmp"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Folders by the descriptors they are open under, for *at calls.
    std::map<std::string, std::string> folders{{"AT_FDCWD", ""}};
    std::set<std::string> made, removed;
    auto at = [&](const std::string& folder, const std::string& name) {
      std::string path = name.starts_with("/") ? name : folders[folder] + "/" + name;
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      return path;
    };
    static const std::regex kCall(R"(^\d+ +(\w+)\((.*)\) += (-?\d+))");
    static const std::regex kArgument(R"(("(?:[^"\\]|\\.)*"|[^, ]+)(?:, )?)");
    std::istringstream lines(ReadFile(trace));
    for (std::string line; std::getline(lines, line);) {
      std::smatch call;
      if (!std::regex_search(line, call, kCall) || call[3].str().starts_with("-")) continue;
      std::vector<std::string> arguments;
      std::string list = call[2];
      for (std::sregex_iterator it(list.begin(), list.end(), kArgument), end; it != end; ++it) {
        std::string argument = (*it)[1];
        arguments.push_back(argument.starts_with("\"") ? argument.substr(1, argument.size() - 2) : argument);
      }
      const std::string name = call[1];
      if (name == "openat" && arguments.size() >= 3) {
        std::string path = at(arguments[0], arguments[1]);
        folders[call[3]] = path;
        if (arguments[2].find("O_CREAT") != std::string::npos) made.insert(path);
      } else if (name == "mkdir") {
        made.insert(at("AT_FDCWD", arguments[0]));
      } else if (name == "linkat" && arguments.size() >= 4) {
        made.insert(at(arguments[2], arguments[3]));
      } else if (name == "rename") {
        removed.insert(at("AT_FDCWD", arguments[0]));
        made.insert(at("AT_FDCWD", arguments[1]));
      } else if (name == "unlink" || name == "rmdir") {
        removed.insert(at("AT_FDCWD", arguments[0]));
      } else if (name == "unlinkat" && arguments.size() >= 2) {
        removed.insert(at(arguments[0], arguments[1]));
      } else if (name != "openat" && name != "open") {
        ADD_FAILURE() << "not looked at: " << line;
      }
    }
    EXPECT_FALSE(removed.empty());
    for (const std::string& path : removed) EXPECT_TRUE(made.count(path)) << "removed without making it: " << path;
    EXPECT_EQ(ReadFile(s + "out/~kombiva-notes.tmp"), "mine");
    EXPECT_EQ(ReadFile(s + "W/kombiva.lock"), "mine");
    EXPECT_TRUE(platform::FileExists(s + "in/~kombiva-0123456789abcdef.tmp"));
  }
}

}  // namespace
}  // namespace kombiva
