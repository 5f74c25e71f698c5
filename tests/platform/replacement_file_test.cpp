/*
 * Tests ReplacementFile, which writes new content under a fresh name in the target's folder, keeps
 * it unopenable by name while being written, and puts it in the target's place with ReplaceTarget.
 * It also tests FolderTurn, which lets one holder at a time put files in a folder. Names gives a
 * sorted listing, OpenableOthers finds the unknown names that can actually be opened, and
 * RecordedNames logs the PassingNames callbacks so the temporary name can be checked.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/folder_turn.h"
#include "platform/os_error.h"
#include "platform/replacement_file.h"
#include "support/test_support.h"

namespace kombiva::platform {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// Sorting lets a listing be compared with an expected vector whatever order the folder gives.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const FolderEntry& entry : ListFolder(folder)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

// What can be opened by a name in the folder, beside `known`: nothing while
// a file is on its way (on Windows a name marked for deletion may show in
// the listing, but opens nothing).
std::vector<std::string> OpenableOthers(const std::string& folder, const std::vector<std::string>& known) {
  std::vector<std::string> others;
  for (const std::string& name : Names(folder)) {
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    // Only OsError is taken to mean the name opens nothing; any other exception ends the test.
    try {
      File(folder + name, File::Mode::Read);
      others.push_back(name);
    } catch (const OsError&) {
    }
  }
  return others;
}

// Logs each callback in order as "noted <path>" or "gone <path>"; the facts passed with Noted are
// not kept.
struct RecordedNames final : PassingNames {
  void Noted(const std::string& path, const PathFacts&) override { said.push_back("noted " + path); }
  void Gone(const std::string& path) override { said.push_back("gone " + path); }
  std::vector<std::string> said;
};

TEST(ReplacementFileTest, NoNameLeadsToItUntilItTakesTheTargetsPlaceInOneStep) {
  ScratchFolder folder;
  WriteFile(folder / "total.tar", "older");
  RecordedNames passing;
  {
    ReplacementFile file(folder / "total.tar");
    // This second handle reads "ne" before the replacement and "wer" after it, so it must stay on
    // the same file throughout.
    File reading = file.ReadingHandle();
    file.file().Write("new", 3);
    char read[6] = {};
    EXPECT_EQ(reading.Read(read, 2), 2u);
    file.file().Write("er", 2);
    // While being written, the new file must not open under any name other than the target's.
    EXPECT_EQ(OpenableOthers(folder.path(), {"total.tar"}), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(folder / "total.tar"), "older");
    file.ReplaceTarget(&passing);
    EXPECT_TRUE(file.IsAtTarget());
    EXPECT_EQ(ReadFile(folder / "total.tar"), "newer");  // others may read it as any file
    EXPECT_EQ(reading.Read(read + 2, 4), 3u);
    EXPECT_EQ(std::string(read, 5), "newer");
    // Once the target is overwritten by other means, the replacement is no longer what stands
    // there.
    WriteFile(folder / "total.tar", "another");
    EXPECT_FALSE(file.IsAtTarget());
  }
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"total.tar"});
  // The fresh name it passed under, before it had it and after.
  ASSERT_EQ(passing.said.size(), 2u);
  // substr(6) drops the six characters of "noted ", leaving the temporary path, which must sit in
  // the target's own folder.
  std::string name = passing.said[0].substr(6);
  EXPECT_TRUE(BareName(name).starts_with("~kombiva-") && name.ends_with(".tmp")) << name;
  EXPECT_TRUE(SameName(name.substr(0, name.size() - BareName(name).size()), NativePath(folder.path())));
  EXPECT_EQ(passing.said[1], "gone " + name);
}

TEST(ReplacementFileTest, OneThatIsNotPutInPlaceLeavesNothing) {
  ScratchFolder folder;
  WriteFile(folder / "total.tar", "older");
  {
    ReplacementFile file(folder / "total.tar");
    // Destroyed without ReplaceTarget, the file must leave the target untouched and its temporary
    // name gone.
    file.file().Write("half", 4);
  }
  EXPECT_EQ(ReadFile(folder / "total.tar"), "older");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"total.tar"});
  // The constructor itself throws when the target's folder does not exist.
  EXPECT_THROW(ReplacementFile(folder / "missing/total.tar"), OsError);
}

// As Windows does: only a regular file that may be written is replaced.
TEST(ReplacementFileTest, ALinkFolderFifoOrReadOnlyFileIsNotReplaced) {
  ScratchFolder folder;
  CreateFolders(folder / "folder");
  WriteFile(folder / "readonly.tar", "keep");
  test::MakeReadOnly(folder / "readonly.tar");
  std::vector<std::string> targets{"folder"};
  // The read-only case is checked only where such files are refused.
  if (test::ReadOnlyFilesAreRefused()) targets.push_back("readonly.tar");
#ifndef _WIN32
  WriteFile(folder / "mine.txt", "mine");
  ASSERT_EQ(::symlink((folder / "mine.txt").c_str(), (folder / "link").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  targets.insert(targets.end(), {"link", "fifo"});
#endif
  std::vector<std::string> before = Names(folder.path());
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    ReplacementFile file(folder / target);
    file.file().Write("new", 3);
    // Each refused replacement must throw, leave the listing as it was (so the temporary is gone),
    // and keep the link and its file intact.
    EXPECT_THROW(file.ReplaceTarget(), OsError);
    EXPECT_FALSE(file.IsAtTarget());
  }
  EXPECT_EQ(Names(folder.path()), before);
  EXPECT_EQ(ReadFile(folder / "readonly.tar"), "keep");
#ifndef _WIN32
  EXPECT_EQ(EntryKindOf(folder / "link"), EntryKind::Link);
  EXPECT_EQ(ReadFile(folder / "mine.txt"), "mine");
#endif
}

// One holder at a time; the next waits, and gives up when told to.
TEST(FolderTurnTest, OneProcessAtATimePutsFilesInAFolder) {
  ScratchFolder folder;
  // With no callback, Take waits for the turn; the folder here is free, so it is granted.
  std::optional<FolderTurn> first = FolderTurn::Take(folder.path(), nullptr);
  ASSERT_TRUE(first);
  std::atomic<int> asked = 0;
  std::optional<FolderTurn> second;
  // The callback is asked while Take waits, and its true at the third call ends the wait without a
  // turn.
  std::thread other([&] { second = FolderTurn::Take(folder / "", [&] { return ++asked == 3; }); });
  other.join();
  EXPECT_FALSE(second);
  EXPECT_EQ(asked, 3);
  std::thread waiting([&] { second = FolderTurn::Take(folder.path(), nullptr); });
  // Releasing the first turn lets the waiting thread's Take return one.
  first.reset();
  waiting.join();
  EXPECT_TRUE(second);
}

}  // namespace
}  // namespace kombiva::platform
