/*
 * Tests the platform file layer against the Windows behaviour it copies: either path separator,
 * names found in any letter case (umlauts included), OsError codes given as Windows codes, folder
 * listings, stored names, write times, entry kinds, lock files, opening without blocking, removal
 * checked by identity, and the user working folder. Each test works inside its own ScratchFolder,
 * joining relative names onto it with `/`, and uses the WriteFile and ReadFile helpers to set up
 * and check file contents. Checks that need symbolic links, FIFOs, environment variables or names
 * kept in their on-disk case run only outside Windows.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "support/test_support.h"

namespace kombiva::platform {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

TEST(PathTest, BothSeparatorsAndRepeatedOnesLeadToTheSameFile) {
  ScratchFolder folder;
  CreateFolders(folder / "a/b");
  WriteFile(folder / "a/b/c.csv", "x");
  // The file was made with forward slashes, so backslashes must lead to it too; doubled separators
  // of either kind must collapse, and a trailing backslash must still name the folder.
  EXPECT_TRUE(FileExists(folder / "a\\b\\c.csv"));
  EXPECT_TRUE(FileExists(folder / "a//b\\\\c.csv"));
  EXPECT_TRUE(FolderExists(folder / "a\\b\\"));
}

TEST(PathTest, NamesAreFoundWithoutRegardToLetterCase) {
  ScratchFolder folder;
  CreateFolders(folder / "Result");
  WriteFile(folder / "Result/Lines.CSV", "x");
  // The name is given as UTF-8 bytes, and the lookup below spells the umlaut in lower case, so
  // case folding must cover more than ASCII.
  WriteFile(folder / "Result/\xC3\x9C" "bersicht.csv", "y");  // Übersicht
  EXPECT_TRUE(FileExists(folder / "result/lines.csv"));
  EXPECT_TRUE(FileExists(folder / "RESULT/\xC3\xBC" "BERSICHT.CSV"));  // üBERSICHT
  // A name that only starts like an existing one must not match.
  EXPECT_FALSE(FileExists(folder / "result/lines.csv2"));
#ifndef _WIN32  // Windows itself finds the name; the path keeps the letter case it was given
  // Outside Windows, NativePath must give the spelling on disk, not the one it was asked with.
  EXPECT_EQ(NativePath(folder / "result/lines.csv"), folder / "Result/Lines.CSV");
#endif
}

TEST(PathTest, CreatingAFileInOtherLetterCaseReplacesTheExistingOne) {
  ScratchFolder folder;
  WriteFile(folder / "Tse.csv", "old");
  // Create with a name that differs only in letter case must truncate and write the existing file;
  // the listing then shows one entry under its first spelling.
  File file(folder / "TSE.CSV", File::Mode::Create);
  file.Write("new", 3);
  file.Close();
  auto entries = ListFolder(folder.path());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Tse.csv");
  EXPECT_EQ(ReadFile(folder / "Tse.csv"), "new");
}

// A copy whose name the caller knows still finds its folders in any case.
TEST(PathTest, ACopyToANameKnownAsWrittenFindsItsFoldersInAnyLetterCase) {
  ScratchFolder folder;
  CreateFolders(folder / "Result");
  WriteFile(folder / "from.tar", "data");
  // The target folder is given as RESULT but exists as Result; the single entry in Result shows
  // that no second folder was made.
  CopyFileReplacing(folder / "from.tar", folder / "RESULT/TSE_1.tar", File::Lookup::AsWritten);
  EXPECT_EQ(ReadFile(folder / "Result/TSE_1.tar"), "data");
  EXPECT_EQ(ListFolder(folder / "Result").size(), 1u);
}

TEST(PathTest, UpperCaseNameFoldsAsciiAndUmlauts) {
  EXPECT_EQ(UpperCaseName("lines_vat.csv"), "LINES_VAT.CSV");
  // The division sign (C3 B7) has no upper case and must pass through unchanged.
  EXPECT_EQ(UpperCaseName("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xB7"), "\xC3\x84\xC3\x96\xC3\x9C\xC3\xB7");  // äöü÷
  EXPECT_TRUE(SameName("Index.XML", "index.xml"));
  EXPECT_FALSE(SameName("index.xml", "index.xm"));
}

TEST(FileErrorTest, ConditionsGiveWindowsCodes) {
  ScratchFolder folder;
  // Yields the OsError code, or 0 when opening succeeds; any other exception type propagates out
  // of the test.
  auto codeOf = [](auto open) {
    try {
      open();
    } catch (const OsError& error) {
      return error.code();
    }
    return 0;
  };
  EXPECT_EQ(codeOf([&] { File(folder / "missing.csv", File::Mode::Read); }), win::kFileNotFound);
  EXPECT_EQ(codeOf([&] { File(folder / "missing.csv", File::Mode::Append); }), win::kFileNotFound);
  EXPECT_EQ(codeOf([&] { File(folder / "nofolder/x.csv", File::Mode::Create); }), win::kPathNotFound);
  // Opening a folder as if it were a file must report access denied, not file not found.
  EXPECT_EQ(codeOf([&] { File(folder.path(), File::Mode::Read); }), win::kAccessDenied);
#ifndef _WIN32  // Windows versions and wine differ in their code for an over-long name
  EXPECT_EQ(codeOf([&] { File(folder / std::string(300, 'n'), File::Mode::Create); }), win::kFilenameTooLong);
#endif
  WriteFile(folder / "x.csv", "x");
  EXPECT_EQ(codeOf([&] { File(folder / "x.csv", File::Mode::CreateNew); }), win::kAlreadyExists);
}

TEST(FileErrorTest, ReadOnlyFilesRefuseWritesAndDeletionAsOnWindows) {
  // Skips where the environment lets writes through to read-only files, since the checks below
  // would then not hold.
  KOMBIVA_SKIP_UNLESS_READ_ONLY_REFUSED();
  ScratchFolder folder;
  WriteFile(folder / "ro.csv", "keep");
  test::MakeReadOnly(folder / "ro.csv");
  EXPECT_TRUE(IsReadOnlyFile(folder / "ro.csv"));
  try {
    File(folder / "ro.csv", File::Mode::Append);
    FAIL() << "opened a read-only file for writing";
  } catch (const OsError& error) {
    EXPECT_EQ(error.code(), win::kAccessDenied);
  }
  // Removal reports failure by returning false rather than throwing, and the content must survive.
  EXPECT_FALSE(RemoveFile(folder / "ro.csv"));
  EXPECT_EQ(ReadFile(folder / "ro.csv"), "keep");
  File reader(folder / "ro.csv", File::Mode::Read);
  char bytes[8];
  // Only 4 bytes exist, so a read asking for 8 must return the short count.
  EXPECT_EQ(reader.Read(bytes, sizeof bytes), 4u);
}

TEST(FileErrorTest, AFullFileSystemIsReportedAsDiskFull) {
  KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
  ScratchFolder folder;
  File file(folder / "big.bin", File::Mode::Create);
  test::FileSizeLimit limit(1000);
  std::string block(4096, 'x');
  try {
    // The 4096-byte block goes past the 1000-byte limit, so the write must fail with the full-disk
    // code.
    file.Write(block.data(), block.size());
    FAIL() << "a write beyond the limit succeeded";
  } catch (const OsError& error) {
    EXPECT_EQ(error.code(), win::kDiskFull);
  }
}

TEST(FolderTest, ListingShowsFilesHiddenOnesAndFolders) {
  ScratchFolder folder;
  WriteFile(folder / ".hidden", "");
  WriteFile(folder / "a.csv", "");
  CreateFolders(folder / "sub");
  auto entries = ListFolder(folder.path());
  // The listing order is not relied on; sorted by name, ".hidden" comes first because '.' sorts
  // before letters, and "sub" comes last.
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, ".hidden");
  EXPECT_FALSE(entries[0].isFolder);
  EXPECT_EQ(entries[2].name, "sub");
  EXPECT_TRUE(entries[2].isFolder);
  // A folder that does not exist gives an empty listing, not an exception.
  EXPECT_TRUE(ListFolder(folder / "missing/").empty());
}

// Windows drops the dots and spaces that end a name as it creates the file;
// elsewhere folders and a file that is there keep the letter case they have
// on disk (Windows finds any letter case itself).
TEST(FolderTest, NameAsStoredIsTheNameACreatedFileIsFoundUnder) {
  // The names ending in dots and spaces are the case where Windows stores a shorter name than the
  // one given; NameAsStored must agree with the listing on every platform.
  for (const char* name : {"trail.tar.", "trail.tar. .", "plain.tar"}) {
    SCOPED_TRACE(name);
    ScratchFolder folder;
    WriteFile(folder / name, "x");
    std::string stored = NameAsStored(folder / name);
    ASSERT_EQ(ListFolder(folder.path()).size(), 1u);
    EXPECT_EQ(folder / ListFolder(folder.path())[0].name, stored);
  }
  ScratchFolder folder;
  CreateFolders(folder / "out");
  WriteFile(folder / "out/Old.tar", "x");
#ifndef _WIN32
  // For a new file, the folder takes its on-disk case while the file name stays as given; for an
  // existing file, the whole path takes its on-disk case.
  EXPECT_EQ(NameAsStored(folder / "OUT/new.tar"), folder / "out/new.tar");
  EXPECT_EQ(NameAsStored(folder / "OUT/OLD.TAR"), folder / "out/Old.tar");
#endif
#ifdef _WIN32
  EXPECT_EQ(NameAsStored("C:\\a\\trail.tar. ."), "C:\\a\\trail.tar");
  // Only the last name loses its trailing dots and spaces, and a ".." is left as it stands.
  EXPECT_EQ(NameAsStored("C:\\a.\\.."), "C:\\a.\\..");
#else
  EXPECT_EQ(NameAsStored("/a/trail.tar."), "/a/trail.tar.");
#endif
}

TEST(FolderTest, LastWriteTimeIsUtcWithMilliseconds) {
  ScratchFolder folder;
  WriteFile(folder / "f.csv", "");
  // 250000000 nanoseconds must come back as 250 milliseconds, and the lookup by "F.CSV" must
  // ignore letter case.
  test::SetLastWriteTime(folder / "f.csv", 1700000000, 250000000);
  auto time = LastWriteTime(folder / "F.CSV");
  ASSERT_TRUE(time);
  EXPECT_EQ(time->seconds, 1700000000);
  EXPECT_EQ(time->milliseconds, 250);
  // A folder has no write time here, and neither does a missing name; both give an empty result.
  EXPECT_FALSE(LastWriteTime(folder.path()));
  EXPECT_FALSE(LastWriteTime(folder / "missing"));
}

#ifndef _WIN32  // a symbolic link; wine makes no junctions
TEST(FolderTest, EntryKindOfTellsALinkFromWhatItLeadsTo) {
  ScratchFolder folder;
  CreateFolders(folder / "real");
  WriteFile(folder / "file.csv", "x");
  ASSERT_EQ(::symlink((folder / "real").c_str(), (folder / "link").c_str()), 0);
  EXPECT_EQ(EntryKindOf(folder / "real/"), EntryKind::Folder);
  EXPECT_EQ(EntryKindOf(folder / "FILE.CSV"), EntryKind::File);
  // Even with a trailing separator the link is reported as a link, so it is not followed to the
  // folder it leads to.
  EXPECT_EQ(EntryKindOf(folder / "link/"), EntryKind::Link);
  EXPECT_EQ(EntryKindOf(folder / "missing"), EntryKind::Missing);
}
#endif

// The lock file stays for the next holder unless its holder says it goes;
// a holder may keep notes in it.
TEST(FileLockTest, OneHolderAtATimeWithNotesAndTheFileGoesOnlyWhenAsked) {
  ScratchFolder folder;
  std::string path = folder / "kombiva.lock";
  std::optional<FileLock> first, second;
  // With the third argument true, a lock file that does not yet exist is reported as Missing and
  // is not created; the plain call that follows creates it.
  EXPECT_EQ(FileLock::TryAcquire(path, first, true), FileLock::Outcome::Missing);
  ASSERT_EQ(FileLock::TryAcquire(path, first), FileLock::Outcome::Acquired);
  EXPECT_TRUE(first->Created());
  first->SetContent("a note\r\n");
  // While the first holder keeps the lock, a second attempt must report HeldElsewhere.
  EXPECT_EQ(FileLock::TryAcquire(path, second), FileLock::Outcome::HeldElsewhere);
  first.reset();
  EXPECT_EQ(ReadFile(path), "a note\r\n");
  // Releasing kept the file and its note, so the second holder finds the note and Created() is
  // false.
  ASSERT_EQ(FileLock::TryAcquire(path, second, true), FileLock::Outcome::Acquired);
  EXPECT_FALSE(second->Created());
  EXPECT_EQ(second->Content(), "a note\r\n");
  second->SetContent("");
  // Only after RemoveWhenReleased does releasing delete the lock file.
  second->RemoveWhenReleased();
  second.reset();
  EXPECT_FALSE(FileExists(path));
}

// A lock that can't be taken is no lock held elsewhere: the caller learns
// why, naming the file.
TEST(FileLockTest, ALockFileThatCantBeOpenedThrows) {
  ScratchFolder folder;
  std::string path = folder / "kombiva.lock";
  // A folder stands where the lock file should be, so acquiring must throw an OsError that names
  // the native path instead of reporting HeldElsewhere.
  CreateFolders(path);
  std::optional<FileLock> lock;
  try {
    FileLock::TryAcquire(path, lock);
    ADD_FAILURE() << "a folder was taken as the lock";
  } catch (const OsError& error) {
    EXPECT_EQ(error.path(), NativePath(path));
  }
  EXPECT_FALSE(lock);
}

#ifndef _WIN32  // FIFOs and symbolic links
// What Kombiva didn't make is opened without waiting: a FIFO would block
// the open until a writer comes. It is refused, and so is a link where a
// file of Kombiva's own is expected.
TEST(OpenWithoutWaitingTest, AFifoOrALinkIsRefusedAtOnce) {
  ScratchFolder folder;
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  WriteFile(folder / "file.html", "<html>");
  ASSERT_EQ(::symlink((folder / "file.html").c_str(), (folder / "link.html").c_str()), 0);
  // Opening the FIFO must throw at once instead of waiting for a writer.
  EXPECT_THROW(File(folder / "fifo", File::Mode::Read), OsError);
  std::optional<FileLock> lock;
  EXPECT_THROW(FileLock::TryAcquire(folder / "fifo", lock), OsError);
  EXPECT_THROW(FileLock::TryAcquire(folder / "link.html", lock), OsError);
  // ReadFileHead gives an empty result for a FIFO or a link, and for a regular file at most the
  // number of bytes asked for.
  EXPECT_FALSE(ReadFileHead(folder / "fifo", 100));
  EXPECT_FALSE(ReadFileHead(folder / "link.html", 100));
  ASSERT_TRUE(ReadFileHead(folder / "file.html", 3));
  EXPECT_EQ(ReadFileHead(folder / "file.html", 3)->bytes, "<ht");
}
#endif

// Only the very file is removed: a name that meanwhile leads to another
// file, or to it through a link, keeps it.
TEST(RemoveFileIfSameTest, RemovesOnlyTheFileItWasTold) {
  ScratchFolder folder;
  WriteFile(folder / "a.html", "a");
  // The facts recorded here identify a.html, so only that very file may be removed later.
  PathFacts a = FactsOf(folder / "a.html");
  WriteFile(folder / "b.html", "b");
  // A different file, a missing name and a link that leads to a.html are all refused with false.
  EXPECT_FALSE(RemoveFileIfSame(folder / "b.html", a));
  EXPECT_FALSE(RemoveFileIfSame(folder / "missing.html", a));
#ifndef _WIN32
  ASSERT_EQ(::symlink((folder / "a.html").c_str(), (folder / "link.html").c_str()), 0);
  EXPECT_FALSE(RemoveFileIfSame(folder / "link.html", a));
  EXPECT_EQ(EntryKindOf(folder / "link.html"), EntryKind::Link);
#endif
  EXPECT_EQ(ReadFile(folder / "b.html"), "b");
  // A name in other letter case that leads to the same file removes it.
  EXPECT_TRUE(RemoveFileIfSame(folder / "A.HTML", a));
  EXPECT_FALSE(FileExists(folder / "a.html"));
}

#ifndef _WIN32
TEST(UserFolderTest, TheXdgCacheFolderElseTheHomesCache) {
  struct Case {
    const char* cache;  // nullptr: not set
    std::string folder;
  };
  // The caller's XDG_CACHE_HOME and HOME are saved and put back at the end; an unset HOME is put
  // back as "/".
  const char* savedCache = std::getenv("XDG_CACHE_HOME");
  std::string restore = savedCache ? savedCache : "";
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
  ::setenv("HOME", "/home/u", 1);
  // An absolute XDG_CACHE_HOME is used with "kombiva/" appended; a relative value is ignored just
  // as an unset one is, falling back to HOME plus ".cache/kombiva/".
  for (const Case& c : {Case{"/var/cache/u", "/var/cache/u/kombiva/"}, Case{"relative", "/home/u/.cache/kombiva/"},
                        Case{nullptr, "/home/u/.cache/kombiva/"}}) {
    if (c.cache) ::setenv("XDG_CACHE_HOME", c.cache, 1);
    else ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(UserWorkingFolder(), c.folder);
  }
  ::setenv("HOME", home.c_str(), 1);
  if (savedCache) ::setenv("XDG_CACHE_HOME", restore.c_str(), 1);
  else ::unsetenv("XDG_CACHE_HOME");
}
#endif

}  // namespace
}  // namespace kombiva::platform
