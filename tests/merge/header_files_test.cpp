/*
 * Tests AddFile, which writes the header line belonging to a result file's name, and leaves the
 * file empty when it does not know that path. The fixture builds working paths under a scratch
 * folder and creates their result folder before each test. The cases check the size of each
 * header, that only the literal path in the result folder gets one, and that failures to open or
 * write come back as InOutError naming the path.
 */
#include <gtest/gtest.h>

#include <string>

#include "merge/errors.h"
#include "merge/header_files.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ReadFile;

class AddFileTest : public ::testing::Test {
 protected:
  AddFileTest() {
    paths = WorkingPathsIn(base.path());
    platform::CreateFolders(paths.result);
  }
  test::ScratchFolder base;
  WorkingPaths paths;
};

TEST_F(AddFileTest, EachOfTheFourGetsItsHeaderLine) {
  const std::pair<const char*, size_t> cases[] = {
      {"allocation_groups.csv", 54}, {"itemamounts.csv", 92}, {"references.csv", 109}, {"subitems.csv", 205}};
  // An existing file is replaced, not appended to; its 300 bytes would make the size check fail.
  test::WriteFile(paths.result + "references.csv", std::string(300, 'x'));  // replaced
  for (auto [name, size] : cases) {
    AddFile(paths.result + name, paths);
    std::string content = ReadFile(paths.result + name);
    EXPECT_EQ(content.size(), size) << name;
    EXPECT_TRUE(content.starts_with("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;")) << name;
    EXPECT_TRUE(content.ends_with("\r\n")) << name;
    // The only carriage return is the final one, so each header is a single line.
    EXPECT_EQ(content.find('\r'), size - 2) << name;
  }
  EXPECT_EQ(ReadFile(paths.result + "allocation_groups.csv"),
            "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;ABRECHNUNGSKREIS\r\n");
}

TEST_F(AddFileTest, OtherSpellingsOfThePathGiveAnEmptyFile) {
  platform::CreateFolders(paths.temp2);
  test::WriteFile(paths.result + "Subitems.csv", "old content");
  // A different letter case in the name gives an empty file and drops the old content.
  AddFile(paths.result + "Subitems.csv", paths);
  EXPECT_EQ(ReadFile(paths.result + "Subitems.csv"), "");
  // The same file reached through temp2 and a parent step is not recognised, so only the literal
  // path gets a header.
  AddFile(paths.temp2 + "../result/itemamounts.csv", paths);
  EXPECT_EQ(ReadFile(paths.result + "itemamounts.csv"), "");
  AddFile(paths.result + "other.csv", paths);
  EXPECT_EQ(ReadFile(paths.result + "other.csv"), "");
}

TEST_F(AddFileTest, FailuresPassWithTheirText) {
  std::string missingFolder = base / "nowhere/itemamounts.csv";
  try {
    AddFile(missingFolder, paths);
    FAIL() << "created a file in a missing folder";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.reason(), "Invalid filename");
    EXPECT_EQ(error.subject().file, missingFolder);
  }
}

TEST_F(AddFileTest, AFullDiskPassesWithItsText) {
  KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
  std::string path = paths.result + "subitems.csv";
  try {
    // The 100-byte limit is below the 205 bytes of the subitems header, so the write fails, yet
    // the file remains.
    test::FileSizeLimit limit(100);
    AddFile(path, paths);
    FAIL() << "wrote beyond the file size limit";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.reason(), "Disk Full");
    EXPECT_EQ(error.subject().file, path);
  }
  EXPECT_TRUE(platform::FileExists(path));
}

}  // namespace
}  // namespace kombiva
