/*
 * Tests CreateTarArchive by filling scratch folders, archiving them and reading the result back.
 * The result is checked either through the library's reader (EntryNames, ReaderListing) or as raw
 * bytes at fixed ustar header offsets. The cases cover the order of entries, the header fields
 * written, which files go in, an empty or missing source, an output inside the source folder, and
 * replacing an existing target. They also cover failures, after which the earlier target must be
 * unchanged and no other file may be left in its folder.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "archive/create_tar_archive.h"
#include "archive/stream.h"
#include "archive/tar_archive.h"
#include "archive_test_util.h"
#include "platform/os_error.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ErrorOf;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// Lists entry names in archive order as the library's reader finds them.
std::vector<std::string> EntryNames(const std::string& tarPath) {
  MemoryStream stream(ReadFile(tarPath));
  TTarArchive reader(stream);
  TTarDirRec DirRec;
  std::vector<std::string> names;
  while (reader.FindNext(DirRec)) names.push_back(DirRec.Name);
  return names;
}

// Sorted, so the comparisons don't depend on the order ListFolder returns.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : platform::ListFolder(folder)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CreateTarArchiveTest, EntriesFollowTheOrderOfUpperCaseNames) {
  const std::vector<std::string> ordered = {
      "allocation_groups.csv", "businesscases.csv", "cashpointclosing.csv", "cashregister.csv",
      "cash_per_currency.csv", "datapayment.csv",   "gdpdu-01-09-2004.dtd", "index.xml",
      "itemamounts.csv",       "lines.csv",         "lines_vat.csv",        "location.csv",
      "pa.csv",                "payment.csv",       "references.csv",       "slaves.csv",
      "subitems.csv",          "transactions.csv",  "transactions_tse.csv", "transactions_vat.csv",
      "tse.csv",               "vat.csv"};
  ScratchFolder folder;
  platform::CreateFolders(folder / "result");
  // Files are written in reverse, so creation order can't produce the expected order. Upper case
  // decides: cashregister precedes cash_per_currency because 'R' (0x52) comes before '_' (0x5F),
  // while in lower case '_' would come before 'r'.
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) WriteFile(folder / "result/" + *it, *it);
  CreateTarArchive(folder / "result/", folder / "total.tar");
  EXPECT_EQ(EntryNames(folder / "total.tar"), ordered);

  ScratchFolder mixed;
  for (std::string name : {"b.csv", "A.csv", "\xC3\xA4.csv", "Z.csv", "TSE_1.tar", "tse.csv"}) WriteFile(mixed / name, "x");
  CreateTarArchive(mixed.path(), folder / "mixed.tar");
  // Letter case is ignored, so A comes before b. '.' before '_' puts tse.csv ahead of TSE_1.tar,
  // and the name starting with byte 0xC3 sorts after Z.
  EXPECT_EQ(EntryNames(folder / "mixed.tar"),
            (std::vector<std::string>{"A.csv", "b.csv", "tse.csv", "TSE_1.tar", "Z.csv", "\xC3\xA4.csv"}));
}

TEST(CreateTarArchiveTest, WritesEachFileUnderItsBareNameWithItsSizeAndTime) {
  ScratchFolder folder;
  WriteFile(folder / "lines.csv", std::string(600, 'l'));
  WriteFile(folder / "index.xml", "x");
  test::SetLastWriteTime(folder / "index.xml", 1700000000);
  ScratchFolder target;
  CreateTarArchive(folder.path(), target / "total.tar");
  std::string archive = ReadFile(target / "total.tar");
  // 3584 bytes are seven blocks: a header and one data block for index.xml, a header and two
  // blocks for the 600 bytes of lines.csv, and the 1024-byte end marker, with no padding beyond.
  ASSERT_EQ(archive.size(), 3584u);
  EXPECT_EQ(test::ReaderListing(archive), "index.xml|1|0|ok|x\nlines.csv|600|0|ok|" + std::string(600, 'l') + "\n");
  // Mode, user id and group id fields at 100, 108 and 116, with both ids zero.
  EXPECT_EQ(archive.substr(100, 24), std::string("100777 \0     0 \0     0 \0", 24));
  // The 12-byte mtime field at 136 holds 1700000000 as the eleven octal digits 14524770400 and a
  // space.
  EXPECT_EQ(archive.substr(136, 12), "14524770400 ");
  // The GNU magic, "ustar" with two spaces and a NUL, not the POSIX "ustar", NUL, "00".
  EXPECT_EQ(archive.substr(257, 8), std::string("ustar  \0", 8));
  EXPECT_EQ(FolderNames(target.path()), std::vector<std::string>{"total.tar"});
}

TEST(CreateTarArchiveTest, HiddenReadOnlyAndEmptyFilesAreArchivedSubfoldersAreNot) {
  ScratchFolder folder;
  WriteFile(folder / ".hidden.csv", "h");
  WriteFile(folder / "readonly.csv", "r");
  test::MakeReadOnly(folder / "readonly.csv");
  WriteFile(folder / "empty.csv", "");
  platform::CreateFolders(folder / "sub/deeper");
  WriteFile(folder / "sub/inner.csv", "i");
  ScratchFolder target;
  CreateTarArchive(folder.path(), target / "total.tar");
  // Hidden, read-only and empty files appear in name order, the empty one with size 0 and no data.
  // Nothing below sub appears.
  EXPECT_EQ(test::ReaderListing(ReadFile(target / "total.tar")),
            ".hidden.csv|1|0|ok|h\nempty.csv|0|0|ok|\nreadonly.csv|1|0|ok|r\n");
}

TEST(CreateTarArchiveTest, AFolderWithoutFilesGivesJustTheEndMarker) {
  ScratchFolder folder;
  platform::CreateFolders(folder / "empty/sub");
  CreateTarArchive(folder / "empty/", folder / "a.tar");
  CreateTarArchive(folder / "missing/", folder / "b.tar");
  // 1024 zero bytes are the end marker alone. A missing source folder gives the same result
  // without an error.
  EXPECT_EQ(ReadFile(folder / "a.tar"), std::string(1024, '\0'));
  EXPECT_EQ(ReadFile(folder / "b.tar"), std::string(1024, '\0'));
}

// The output never contains itself, neither the file being written nor an
// earlier total file at the same path.
TEST(CreateTarArchiveTest, AnOutputInsideTheArchivedFolderLeavesItselfOut) {
  ScratchFolder folder;
  WriteFile(folder / "lines.csv", "l");
  CreateTarArchive(folder.path(), folder / "total.tar");
  EXPECT_EQ(EntryNames(folder / "total.tar"), std::vector<std::string>{"lines.csv"});
  WriteFile(folder / "vat.csv", "v");
  // The name differs only in letter case. The checks expect the existing total.tar to be replaced
  // and kept under its first spelling, and it is not added as an entry of itself.
  CreateTarArchive(folder.path(), folder / "TOTAL.TAR");
  EXPECT_EQ(EntryNames(folder / "total.tar"), (std::vector<std::string>{"lines.csv", "vat.csv"}));
  EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"lines.csv", "total.tar", "vat.csv"}));
}

TEST(CreateTarArchiveTest, AnExistingTargetIsReplaced) {
  ScratchFolder folder;
  platform::CreateFolders(folder / "src");
  WriteFile(folder / "src/a.csv", "a");
  ScratchFolder target;
  WriteFile(target / "total.tar", std::string(100000, 'o'));
  CreateTarArchive(folder / "src/", target / "total.tar");
  // 2048 bytes are a header, one data block for "a" and the end marker. None of the 100000 earlier
  // bytes remain.
  EXPECT_EQ(ReadFile(target / "total.tar").size(), 2048u);
  EXPECT_EQ(FolderNames(target.path()), std::vector<std::string>{"total.tar"});
}

TEST(CreateTarArchiveTest, AFailureLeavesAnEarlierTargetUntouchedAndNoTemporaryFile) {
  ScratchFolder target;
  WriteFile(target / "total.tar", "earlier");
  struct Case {
    const char* what;
    std::function<void(const ScratchFolder&)> prepare;
    std::string error;  // with $ for the folder
  };
  const std::vector<Case> cases = {
#ifndef _WIN32  // a dangling link; Windows users can't make one
      {"a file that can't be opened",
       [](const ScratchFolder& src) {
         WriteFile(src / "a.csv", "a");
         ::symlink((src / "gone.csv").c_str(), (src / "b.csv").c_str());
       },
       "Unable to open file \"$b.csv\": No such file or directory"},
#endif
      {"a time past 2242",
       [](const ScratchFolder& src) {
         WriteFile(src / "late.csv", "l");
         // 8835955200 exceeds 8^11 = 8589934592, the first value that eleven octal digits can't
         // hold.
         test::SetLastWriteTime(src / "late.csv", 8835955200);  // 2250-01-01
       },
       "Unable to add file \"late.csv\": a TAR entry holds no modification time from 2242-03-16 12:56:32 UTC on."},
  };
  for (const Case& c : cases) {
    ScratchFolder src;
    c.prepare(src);
    std::string expected = c.error;
    if (size_t mark = expected.find('$'); mark != std::string::npos) expected.replace(mark, 1, src.path());
    EXPECT_EQ(ErrorOf([&] { CreateTarArchive(src.path(), target / "total.tar"); }), expected) << c.what;
    // Each failure leaves the earlier total.tar byte for byte, with no temporary file beside it.
    EXPECT_EQ(ReadFile(target / "total.tar"), "earlier") << c.what;
    EXPECT_EQ(FolderNames(target.path()), std::vector<std::string>{"total.tar"}) << c.what;
  }
}

// The failure names the total file, not a name it passed under.
TEST(CreateTarArchiveTest, AWriteTheFileSystemRefusesFailsAndLeavesNothingBehind) {
  KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
  ScratchFolder folder;
  platform::CreateFolders(folder / "src");
  platform::CreateFolders(folder / "out");
  WriteFile(folder / "src/big.csv", std::string(300000, 'b'));
  WriteFile(folder / "out/total.tar", "earlier");
  std::string error;
  {
    // The limit lives only inside the braces, so the checks below read files without it.
    test::FileSizeLimit limit(100000);
    error = ErrorOf([&] { CreateTarArchive(folder / "src/", folder / "out/total.tar"); });
  }
  EXPECT_EQ(error, "Stream write error: File too large (" + folder / "out/total.tar)");
  EXPECT_EQ(ReadFile(folder / "out/total.tar"), "earlier");
  EXPECT_EQ(FolderNames(folder / "out"), std::vector<std::string>{"total.tar"});
}

TEST(CreateTarArchiveTest, ATargetThatCantBeWrittenIsReportedByItsPath) {
  ScratchFolder folder;
  platform::CreateFolders(folder / "src");
  WriteFile(folder / "src/a.csv", "a");
  WriteFile(folder / "readonly.tar", "keep");
  test::MakeReadOnly(folder / "readonly.tar");
  platform::CreateFolders(folder / "isfolder.tar");
  struct Case {
    std::string target;
    std::string reason;
  };
  const std::string notFound = test::OsText("No such file or directory", platform::win::kPathNotFound);
  const std::string denied = test::OsText("Permission denied", platform::win::kAccessDenied);
  // A target in a missing folder, a read-only file and a folder with the target's name each fail
  // at creation, and the message names the target path.
  const Case cases[] = {
      {folder / "missing/total.tar", notFound},
      {folder / "readonly.tar", denied},
      {folder / "isfolder.tar", denied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] { CreateTarArchive(folder / "src/", c.target); }),
              "Unable to create file \"" + c.target + "\": " + c.reason);
  }
  // The read-only file keeps its content, and nothing appears beside the three prepared names.
  EXPECT_EQ(ReadFile(folder / "readonly.tar"), "keep");
  EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"isfolder.tar", "readonly.tar", "src"}));
}

}  // namespace
}  // namespace kombiva
