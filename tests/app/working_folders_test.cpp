#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/working_folders.h"
#include "base/error.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : platform::ListFolder(folder)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

// What the message of a refusal says; empty when nothing was refused.
template <typename Call>
std::string Refusal(Call call) {
  try {
    call();
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

TEST(DeleteFolderTest, RemovesEverythingSubfoldersHiddenAndReadOnlyFilesIncluded) {
  ScratchFolder scratch;
  std::string folder = scratch / "temp/";
  platform::CreateFolders(folder + "tse.csv/deeper");
  WriteFile(folder + "lines.csv", "x");
  WriteFile(folder + ".hidden", "x");
  WriteFile(folder + "readonly.csv", "x");
  ASSERT_EQ(::chmod((folder + "readonly.csv").c_str(), 0444), 0);
  WriteFile(folder + "tse.csv/deeper/x", "x");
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
  ASSERT_EQ(::symlink(outside.c_str(), (folder + "to-folder").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "mine.csv").c_str(), (folder + "to-file").c_str()), 0);
  DeleteFolder(folder);
  EXPECT_FALSE(platform::FolderExists(folder));
  EXPECT_EQ(ReadFile(outside + "mine.csv"), "keep");
}
#endif

TEST(DeleteFolderTest, AMissingFolderIsHarmlessAndNothingIsMade) {
  ScratchFolder scratch;
  WriteFile(scratch / "other.csv", "x");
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
  EXPECT_EQ(Names(folder), std::vector<std::string>{kWorkingFolderMarker});
}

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder base;
    WorkingPaths at = WorkingPathsIn(base.path());
    for (const auto& name : c.files) {
      if (name.ends_with("/")) platform::CreateFolders(base / name);
      else {
        platform::CreateFolders((base / name).substr(0, (base / name).rfind('/')));
        WriteFile(base / name, "x");
      }
    }
    std::string message = Refusal([&] { CheckWorkingFolders(at); });
    if (c.refusal.empty()) EXPECT_EQ(message, "");
    else EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
  }
}

#ifndef _WIN32  // needs POSIX links or FIFOs
TEST_F(CheckWorkingFoldersTest, ALinkedFolderIsRefused) {
  platform::CreateFolders(outside);
  for (const auto* folder : {&paths.temp, &paths.temp2, &paths.result}) {
    SCOPED_TRACE(*folder);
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
  for (const auto* folder : {&paths.temp, &paths.temp2, &paths.result}) {
    platform::CreateFolders(*folder + "sub");
    WriteFile(*folder + "old.csv", "left over");
    WriteFile(*folder + "sub/old.csv", "left over");
  }
  PrepareWorkingFolders(paths, data);
  EXPECT_EQ(Names(paths.temp), std::vector<std::string>{kWorkingFolderMarker});
  EXPECT_EQ(Names(paths.temp2), std::vector<std::string>{kWorkingFolderMarker});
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
    SetUp();
    std::string file = data + c.name;
    ::unlink(file.c_str());
    if (std::string(c.name) != "index.xml") platform::CreateFolders(file);
    std::string message = Refusal([&] { PrepareWorkingFolders(paths, data); });
    EXPECT_EQ(message, "Unable to copy file \"" + file + "\" to \"" + paths.result + c.name + "\": " + c.reason);
    ::rmdir(file.c_str());
  }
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
    WorkingBaseProbe probe{[&](const std::string& path) {
                             asked.push_back(path);
                             return c.canCreate;
                           },
                           [&] { return c.userFolder; }};
    EXPECT_EQ(ChooseWorkingBase("/opt/kombiva/", probe), c.base);
    EXPECT_EQ(asked, std::vector<std::string>{"/opt/kombiva/kombiva.lock"});
  }
}

}  // namespace
}  // namespace kombiva
