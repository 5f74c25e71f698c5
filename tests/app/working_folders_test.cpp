#include <gtest/gtest.h>

#include "app/working_folders.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

TEST(DeleteFolderTest, RemovesFilesHiddenOnesIncludedAndThenTheEmptyFolder) {
  ScratchFolder scratch;
  std::string folder = scratch / "temp/";
  platform::CreateFolders(folder);
  WriteFile(folder + "lines.csv", "x");
  WriteFile(folder + ".hidden", "x");
  DeleteFolder(folder);
  EXPECT_FALSE(platform::FolderExists(folder));
}

TEST(DeleteFolderTest, LeavesSubfoldersAndSoTheFolderItself) {
  ScratchFolder scratch;
  std::string folder = scratch / "temp/";
  platform::CreateFolders(folder + "sub");
  WriteFile(folder + "lines.csv", "x");
  WriteFile(folder + "sub/inner.csv", "x");
  DeleteFolder(folder);
  EXPECT_FALSE(platform::FileExists(folder + "lines.csv"));
  EXPECT_TRUE(platform::FileExists(folder + "sub/inner.csv"));
}

TEST(DeleteFolderTest, AMissingFolderIsHarmless) {
  ScratchFolder scratch;
  DeleteFolder(scratch / "missing/");
  EXPECT_FALSE(platform::FolderExists(scratch / "missing"));
}

TEST(PrepareWorkingFoldersTest, EmptiesTheFoldersAndCopiesTheDataFiles) {
  ScratchFolder scratch;
  auto paths = WorkingPathsIn(scratch.path());
  std::string data = scratch / "data/";
  platform::CreateFolders(data);
  WriteFile(data + "index.xml", "<DataSet/>");
  WriteFile(data + "gdpdu-01-09-2004.dtd", "<!ELEMENT DataSet ANY>");
  for (const auto* folder : {&paths.temp, &paths.temp2, &paths.result}) {
    platform::CreateFolders(*folder);
    WriteFile(*folder + "old.csv", "left over");
  }
  PrepareWorkingFolders(paths, data);
  EXPECT_TRUE(platform::ListFolder(paths.temp).empty());
  EXPECT_FALSE(platform::FolderExists(paths.temp2));
  EXPECT_EQ(platform::ListFolder(paths.result).size(), 2u);
  EXPECT_EQ(ReadFile(paths.result + "index.xml"), "<DataSet/>");
  EXPECT_EQ(ReadFile(paths.result + "gdpdu-01-09-2004.dtd"), "<!ELEMENT DataSet ANY>");
}

TEST(PrepareWorkingFoldersTest, AMissingDataFileIsSimplyAbsent) {
  ScratchFolder scratch;
  auto paths = WorkingPathsIn(scratch.path());
  std::string data = scratch / "data/";
  platform::CreateFolders(data);
  WriteFile(data + "gdpdu-01-09-2004.dtd", "dtd");
  PrepareWorkingFolders(paths, data);
  auto entries = platform::ListFolder(paths.result);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "gdpdu-01-09-2004.dtd");
}

}  // namespace
}  // namespace kombiva
