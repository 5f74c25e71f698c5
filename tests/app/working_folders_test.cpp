/*
 * Tests the working folders of a merge job: deleting and emptying them, checking before use that
 * each belongs to the program by its marker, and preparing them with the data files. They also
 * cover the lock on the working base, which notes passing temporary files so that the next job can
 * remove what a killed job left behind. Further tests cover the cleanup of killed jobs' bases in
 * the system's temporary folder, and the choice between a base beside the program and the user's
 * folder. Each test builds folder contents in scratch folders, calls the function under test and
 * compares sorted listings or refusal messages.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/temporary_working_base.h"
#include "app/working_base_lock.h"
#include "app/working_folders.h"
#include "base/error.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// Sorted, so listings compare equal whatever order the file system returns entries in.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : platform::ListFolder(folder)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

// What the message of a refusal says; empty when nothing was refused.
template <typename Call>
std::string Refusal(Call call) {
  // Only Error is caught; any other exception still fails the test.
  try {
    call();
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

// The whole folder goes, marker included, so the scratch folder is left with no entries.
TEST(DeleteFolderTest, RemovesEverythingSubfoldersHiddenAndReadOnlyFilesIncluded) {
  ScratchFolder scratch;
  std::string folder = scratch / "temp/";
  platform::CreateFolders(folder + "tse.csv/deeper");
  WriteFile(folder + "lines.csv", "x");
  WriteFile(folder + ".hidden", "x");
  WriteFile(folder + "readonly.csv", "x");
  // The file is made read-only, and its removal must still succeed.
  ASSERT_EQ(::chmod((folder + "readonly.csv").c_str(), 0444), 0);
  WriteFile(folder + "tse.csv/deeper/x", "x");
  // The marker is removed too, unlike with EmptyWorkingFolder below.
  WriteFile(folder + kWorkingFolderMarker, "");
  DeleteFolder(folder);
  EXPECT_EQ(Names(scratch.path()), std::vector<std::string>{});
}

#ifndef _WIN32  // needs POSIX links or FIFOs
// A link in a working folder goes, what it leads to stays.
TEST(DeleteFolderTest, NeverFollowsALink) {
  ScratchFolder scratch;
  std::string folder = scratch / "temp/", outside = scratch / "outside/";
  platform::CreateFolders(folder);
  platform::CreateFolders(outside);
  WriteFile(outside + "mine.csv", "keep");
  // One link leads to a folder and one to a file, so both kinds of link are covered.
  ASSERT_EQ(::symlink(outside.c_str(), (folder + "to-folder").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "mine.csv").c_str(), (folder + "to-file").c_str()), 0);
  DeleteFolder(folder);
  EXPECT_FALSE(platform::FolderExists(folder));
  // The file the link led to still holds its content.
  EXPECT_EQ(ReadFile(outside + "mine.csv"), "keep");
}
#endif

TEST(DeleteFolderTest, AMissingFolderIsHarmlessAndNothingIsMade) {
  ScratchFolder scratch;
  WriteFile(scratch / "other.csv", "x");
  // Neither call throws on a missing folder, and neither creates it: only other.csv remains.
  EXPECT_NO_THROW(DeleteFolder(scratch / "missing/"));
  EXPECT_NO_THROW(EmptyWorkingFolder(scratch / "missing/"));
  EXPECT_EQ(Names(scratch.path()), std::vector<std::string>{"other.csv"});
}

TEST(EmptyWorkingFolderTest, KeepsTheFolderAndItsMarkerOnly) {
  ScratchFolder scratch;
  std::string folder = scratch / "temp/";
  platform::CreateFolders(folder + "PaxHeaders");
  WriteFile(folder + kWorkingFolderMarker, "");
  WriteFile(folder + "PaxHeaders/lines.csv", "x");
  WriteFile(folder + "lines.csv", "x");
  EmptyWorkingFolder(folder);
  // The subfolder and the files are gone; only the marker stays.
  EXPECT_EQ(Names(folder), std::vector<std::string>{kWorkingFolderMarker});
}

// paths names the three working folders in the scratch base; outside is a folder for links to lead
// to.
class CheckWorkingFoldersTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  WorkingPaths paths = WorkingPathsIn(scratch.path());
  std::string outside = scratch / "outside/";
};

// Only the marker makes a folder Kombiva's: not a lock file beside it.
TEST_F(CheckWorkingFoldersTest, OnlyFoldersThatAreKombivasPass) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // in the base; a name ending in "/" is a folder
    std::string refusal;  // a piece of the message; empty: accepted
  };
  const std::vector<Case> cases{
      {"none there yet", {}, ""},
      {"empty and unmarked", {"temp/", "result/"}, ""},
      {"marked, with files", {"result/", std::string("result/") + kWorkingFolderMarker, "result/lines.csv"}, ""},
      {"unmarked, with a file", {"result/mine.txt"}, "result holds files that Kombiva did not put there"},
      {"unmarked, with a folder", {"temp2/sub/"}, "temp2 holds files that Kombiva did not put there"},
      {"unmarked, beside a left-over lock file", {"kombiva.lock", "result/lines.csv"},
       "result holds files that Kombiva did not put there"},
      {"a file in a folder's place", {"temp"}, "but a file has that name"},
  };
  // Each case runs in a fresh base, so no case's files reach another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder base;
    WorkingPaths at = WorkingPathsIn(base.path());
    for (const auto& name : c.files) {
      if (name.ends_with("/")) platform::CreateFolders(base / name);
      else {
        // The parent folders of a file are made first, cut at the name's last '/'.
        platform::CreateFolders((base / name).substr(0, (base / name).rfind('/')));
        WriteFile(base / name, "x");
      }
    }
    // An empty message means the folders were accepted.
    std::string message = Refusal([&] { CheckWorkingFolders(at); });
    if (c.refusal.empty()) EXPECT_EQ(message, "");
    else EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
  }
}

#ifndef _WIN32  // needs POSIX links or FIFOs
TEST_F(CheckWorkingFoldersTest, ALinkedFolderIsRefused) {
  platform::CreateFolders(outside);
  // One folder at a time is replaced by a link, which is removed afterwards, so each refusal comes
  // from that folder alone.
  for (const auto* folder : {&paths.temp, &paths.temp2, &paths.result}) {
    SCOPED_TRACE(*folder);
    // Each path ends in '/', so dropping the last character gives the name the link takes.
    std::string link = folder->substr(0, folder->size() - 1);
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
    std::string message = Refusal([&] { CheckWorkingFolders(paths); });
    EXPECT_NE(message.find(link + " is a link"), std::string::npos) << message;
    ::unlink(link.c_str());
  }
}
#endif

class PrepareWorkingFoldersTest : public ::testing::Test {
 protected:
  // The data folder holds the two files that preparing copies into the result folder.
  void SetUp() override {
    platform::CreateFolders(data);
    WriteFile(data + "index.xml", "<DataSet/>");
    WriteFile(data + "gdpdu-01-09-2004.dtd", "<!ELEMENT DataSet ANY>");
  }

  ScratchFolder scratch;
  WorkingPaths paths = WorkingPathsIn(scratch.path());
  std::string data = scratch / "data/";
};

TEST_F(PrepareWorkingFoldersTest, EmptiesTheFoldersMarksThemAndCopiesTheDataFiles) {
  // Left-over files and a subfolder in all three folders, for preparing to empty.
  for (const auto* folder : {&paths.temp, &paths.temp2, &paths.result}) {
    platform::CreateFolders(*folder + "sub");
    WriteFile(*folder + "old.csv", "left over");
    WriteFile(*folder + "sub/old.csv", "left over");
  }
  PrepareWorkingFolders(paths, data);
  EXPECT_EQ(Names(paths.temp), std::vector<std::string>{kWorkingFolderMarker});
  EXPECT_EQ(Names(paths.temp2), std::vector<std::string>{kWorkingFolderMarker});
  // Only the result folder gets the data files, besides the marker.
  EXPECT_EQ(Names(paths.result),
            (std::vector<std::string>{kWorkingFolderMarker, "gdpdu-01-09-2004.dtd", "index.xml"}));
  EXPECT_EQ(ReadFile(paths.result + "index.xml"), "<DataSet/>");
  EXPECT_EQ(ReadFile(paths.result + "gdpdu-01-09-2004.dtd"), "<!ELEMENT DataSet ANY>");
}

TEST_F(PrepareWorkingFoldersTest, AMissingOrUnreadableDataFileFailsNamingIt) {
  struct Case {
    const char* what;
    const char* name;
    std::string reason;
  };
  for (const Case& c : {Case{"missing", "index.xml", test::OsText("No such file or directory", 2)},
                        Case{"unreadable (a folder)", "gdpdu-01-09-2004.dtd", test::OsText("Permission denied", 5)}}) {
    SCOPED_TRACE(c.what);
    // SetUp runs again for each case to restore both data files before one of them is spoiled.
    SetUp();
    std::string file = data + c.name;
    ::unlink(file.c_str());
    // For the second case a folder takes the data file's place, so the file cannot be read.
    if (std::string(c.name) != "index.xml") platform::CreateFolders(file);
    std::string message = Refusal([&] { PrepareWorkingFolders(paths, data); });
    // The message names both the source and the target and ends with the system's reason.
    EXPECT_EQ(message, "Unable to copy file \"" + file + "\" to \"" + paths.result + c.name + "\": " + c.reason);
    ::rmdir(file.c_str());
  }
}

// A kill between a file's two steps into its place leaves it under the
// passing name noted in the lock file, which stays with the lock: the next
// job removes exactly that file, and nothing that has taken the name since.
TEST(WorkingBaseLockTest, TheNextJobRemovesExactlyWhatAKilledOneNoted) {
  ScratchFolder base;
  WriteFile(base / "~kombiva-1.tmp", "left by the killed job");
  WriteFile(base / "~kombiva-2.tmp", "was the killed job's");
  std::string killedLock;
  {
    WorkingBaseLock lock = WorkingBaseLock::Take(base.path());
    // Notes are recorded with each file's facts as they stand now, so a file later replaced under
    // the same name no longer matches.
    lock.Noted(base / "~kombiva-1.tmp", platform::FactsOf(base / "~kombiva-1.tmp"));
    lock.Noted(base / "~kombiva-2.tmp", platform::FactsOf(base / "~kombiva-2.tmp"));
    lock.Noted(base / "~kombiva-3.tmp", platform::FactsOf(base / "~kombiva-2.tmp"));  // never linked
    // Read before the scope ends, because the lock file goes when the lock does.
    killedLock = lock.FileContent();
  }
  EXPECT_FALSE(platform::FileExists(base / kLockFileName));  // a job that ends takes its lock file along
  // Restores the lock file as the killed job would have left it.
  WriteFile(base / kLockFileName, killedLock);
  ::unlink((base / "~kombiva-2.tmp").c_str());
  // A new file now holds the second name, so its facts differ from the ones noted.
  WriteFile(base / "~kombiva-2.tmp", "someone's, made since");
  {
    WorkingBaseLock next = WorkingBaseLock::Take(base.path());
    // Taking the lock removed the first file, whose facts match its note, and kept the new one;
    // the lock file is now this job's.
    EXPECT_EQ(Names(base.path()), (std::vector<std::string>{"kombiva.lock", "~kombiva-2.tmp"}));
    // A second take while the lock is held is refused with this message.
    EXPECT_EQ(Refusal([&] { WorkingBaseLock::Take(base.path()); }),
              "Another Kombiva job is using the working folders in " + base.path() +
                  ". Wait until it has ended, then choose the files again.");
  }
  // The new file's content survives the whole cleanup.
  EXPECT_EQ(ReadFile(base / "~kombiva-2.tmp"), "someone's, made since");
}

// A lock file of someone else's serves as the lock and stays as it was.
TEST(WorkingBaseLockTest, ALockFileOfSomeoneElsesStaysAsItWas) {
  // Once with content and once empty, so neither kind of foreign lock file is rewritten.
  for (const std::string content : {"mine\n", ""}) {
    SCOPED_TRACE(content);
    ScratchFolder base;
    WriteFile(base / kLockFileName, content);
    WriteFile(base / "passing.tmp", "x");
    {
      WorkingBaseLock lock = WorkingBaseLock::Take(base.path());
      // Noting a file and marking it gone must leave a lock file that was already there as it was.
      lock.Noted(base / "passing.tmp", platform::FactsOf(base / "passing.tmp"));
      lock.Gone(base / "passing.tmp");
    }
    EXPECT_EQ(ReadFile(base / kLockFileName), content);
  }
}

// The temporary folder as the system gives it to this process.
class TemporaryFolderOfTheProcess {
 public:
  // Remembers the variable's old value, if there was one, and points it at the folder; the
  // destructor restores that value or unsets the variable.
  explicit TemporaryFolderOfTheProcess(const std::string& folder) {
    if (const char* old = std::getenv(kVariable)) old_ = old;
    Set(folder.c_str());
  }
  ~TemporaryFolderOfTheProcess() { Set(old_ ? old_->c_str() : nullptr); }

 private:
#ifdef _WIN32
  // On Windows the variable is TMP, and putting an empty value stands in for removing it.
  static constexpr const char* kVariable = "TMP";
  static void Set(const char* value) { ::_putenv_s(kVariable, value ? value : ""); }
#else
  // Elsewhere the variable is TMPDIR.
  static constexpr const char* kVariable = "TMPDIR";
  static void Set(const char* value) { value ? ::setenv(kVariable, value, 1) : ::unsetenv(kVariable); }
#endif
  std::optional<std::string> old_;
};

// A job's base in the system's temporary folder as a killed job leaves it:
// the marker, the lock file with what it noted (if anything), and unpacked
// files.
std::string KilledJobsBase(const std::string& noted = {}) {
  // A private folder in the system's temporary folder, filled to look like a killed job's base.
  std::string base = platform::CreatePrivateTempFolder("kombiva");
  PutWorkingFolderMarker(base);
  platform::CreateFolders(base + "temp");
  WriteFile(base + "temp/lines.csv", "unpacked");
  std::string notes;
  {
    // The lock's notes are read while it is held and written back after it is released, since
    // releasing removes the lock file.
    WorkingBaseLock lock = WorkingBaseLock::Take(base);
    if (!noted.empty()) lock.Noted(noted, platform::FactsOf(noted));
    notes = lock.FileContent();
  }
  WriteFile(base + kLockFileName, notes);
  return base;
}

// What killed jobs left in the system's temporary folder goes as the next
// job there makes its base: a base with the marker whose lock is free, with
// the file its lock file noted. One without the marker, or whose lock is
// held, stays.
TEST(TemporaryWorkingBaseTest, RemovesOnlyTheBasesThatKilledJobsLeft) {
  ScratchFolder temporaryFolder;
  ScratchFolder outputs;
  // Points the system's temporary folder at the scratch folder, so the cleanup sees only the bases
  // made here.
  TemporaryFolderOfTheProcess temporary(temporaryFolder.path());
  WriteFile(outputs / "~kombiva-1.tmp", "a report on its way");
  // This killed base notes a file outside it, which the cleanup must remove as well.
  std::string killed = KilledJobsBase(outputs / "~kombiva-1.tmp");
  // Has a lock file but no marker, together with a user's file, so it must stay.
  std::string unmarked = platform::CreatePrivateTempFolder("kombiva");
  WriteFile(unmarked + kLockFileName, "");
  WriteFile(unmarked + "mine.txt", "x");
  std::string busy = KilledJobsBase();
  // Held for the rest of the test, so this base's lock is busy and the base must stay.
  WorkingBaseLock held = WorkingBaseLock::Take(busy);
  {
    // Making a fresh base is what sets off the cleanup.
    TemporaryWorkingBase fresh;
    EXPECT_TRUE(platform::FileExists(fresh.path() + kWorkingFolderMarker));
    EXPECT_FALSE(platform::FolderExists(killed));
    EXPECT_FALSE(platform::FileExists(outputs / "~kombiva-1.tmp"));
    EXPECT_TRUE(platform::FileExists(unmarked + "mine.txt"));
    EXPECT_TRUE(platform::FileExists(busy + "temp/lines.csv"));
  }
  // The unmarked and the busy bases remain; the killed base was removed and the fresh one went
  // when its scope ended.
  EXPECT_EQ(Names(temporaryFolder.path()).size(), 2u);  // the fresh base goes with its job
}

TEST(ChooseWorkingBaseTest, BesideTheProgramWhereTheLockFileCanBeMadeElseTheUsersFolder) {
  struct Case {
    bool canCreate;
    std::string userFolder;
    std::string base;
  };
  for (const Case& c : {Case{true, "/home/u/.cache/kombiva/", "/opt/kombiva/"},
                        Case{false, "/home/u/.cache/kombiva/", "/home/u/.cache/kombiva/"},
                        Case{false, "", "/opt/kombiva/"}}) {
    std::vector<std::string> asked;
    // The first function records each path asked and answers whether the lock file could be made
    // there; the second gives the user's folder.
    WorkingBaseProbe probe{[&](const std::string& path) {
                             asked.push_back(path);
                             return c.canCreate;
                           },
                           [&] { return c.userFolder; }};
    // The user's folder is chosen only when the lock file cannot be made and that folder is not
    // empty; otherwise the program's folder is chosen.
    EXPECT_EQ(ChooseWorkingBase("/opt/kombiva/", probe), c.base);
    // Only the lock file's path beside the program is probed, once per case.
    EXPECT_EQ(asked, std::vector<std::string>{"/opt/kombiva/kombiva.lock"});
  }
}

}  // namespace
}  // namespace kombiva
