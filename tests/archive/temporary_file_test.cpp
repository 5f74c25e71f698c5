#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "archive/temporary_file.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ScratchFolder;
using test::WriteFile;

std::vector<std::string> SortedNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : platform::ListFolder(folder)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

void MakeOlder(const std::string& path, int seconds) {
  test::SetLastWriteTime(path, static_cast<int64_t>(std::time(nullptr)) - seconds);
}

// A killed run leaves its temporary file beside the output; the next run
// into that folder removes it whatever its age, unless a job holds it.
TEST(TemporaryFileTest, TheNextRunRemovesAKilledRunsFileOfAnyAge) {
  ScratchFolder folder;
  const int kTwoHours = 7200;
  struct Left {
    std::string name;
    int age;
  };
  const std::vector<Left> left{{"~kombiva-00000000000000aa.tmp", kTwoHours},
                               {"~kombiva-00000000000000bb.tmp", 0},
                               {"~other.tmp", kTwoHours},
                               {"~kombiva-notes.txt", kTwoHours}};
  for (const Left& file : left) {
    WriteFile(folder / file.name, "x");
    MakeOlder(folder / file.name, file.age);
  }
  TemporaryFile running(folder / "a.tar");  // a job that writes for hours
  MakeOlder(running.path(), kTwoHours);
  TemporaryFile next(folder / "b.tar");
  std::vector<std::string> expected{"~kombiva-notes.txt", "~other.tmp", running.name(), next.name()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedNames(folder.path()), expected);
}

}  // namespace
}  // namespace kombiva
