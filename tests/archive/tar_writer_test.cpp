/*
 * Checks TTarWriter's output size and end marker, and how it fails when the target refuses bytes.
 * Also checks the AddFile and ConvertFilename helpers that bring files from disk into it. The end
 * marker, two zero blocks, appears exactly once whether Finalize is called, skipped, or the writer
 * is destroyed while an error unwinds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/file_entry.h"
#include "archive/tar_header.h"
#include "archive/tar_writer.h"
#include "archive_test_util.h"
#include "platform/os_error.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ErrorOf;
using test::WriterArchive;

TEST(TarWriterTest, ArchiveSizeIsHeadersPlusWholeDataBlocksPlusTheEndMarker) {
  struct Case {
    std::vector<size_t> sizes;
    size_t archiveSize;
  };
  // Each entry costs a header plus its data rounded to whole blocks: {1, 600} gives 512 + 512 +
  // 512 + 1024 + 1024 = 3584. The last 1024 bytes must be the end marker in every case.
  const Case cases[] = {
      {{}, 1024},
      {{0}, 512 + 1024},
      {{512}, 512 + 512 + 1024},
      {{513}, 512 + 1024 + 1024},
      {{1, 600}, 3584},
  };
  for (const Case& c : cases) {
    std::vector<test::ArchiveFile> entries;
    for (size_t size : c.sizes) entries.push_back({"f" + std::to_string(entries.size()), std::string(size, 'x')});
    std::string archive = WriterArchive(entries);
    EXPECT_EQ(archive.size(), c.archiveSize) << c.sizes.size();
    EXPECT_EQ(archive.substr(archive.size() - 1024), std::string(1024, '\0'));
  }
}

TEST(TarWriterTest, TheEndMarkerIsWrittenOnceWithOrWithoutFinalize) {
  MemoryStream released;
  { TTarWriter writer(released); }
  EXPECT_EQ(released.Bytes(), std::string(1024, '\0'));

  MemoryStream finalized;
  {
    TTarWriter writer(finalized);
    writer.Finalize();
  }
  EXPECT_EQ(finalized.Bytes(), std::string(1024, '\0'));

  // Released on the way out of a failure: the entries before it, then the marker.
  MemoryStream failed;
  // a.csv is written in full, 1024 bytes. b.csv fails to open before its header is written, and
  // the writer's destructor adds the marker during unwinding, giving 2048.
  std::string message = ErrorOf([&] {
    TTarWriter writer(failed);
    MemoryStream data("abc");
    writer.AddStream(data, "a.csv", kZeroDateTime);
    AddFile(writer, "/nonexistent/folder/b.csv");
  });
  EXPECT_EQ(message.rfind("Unable to open file \"/nonexistent/folder/b.csv\": ", 0), 0u) << message;
  EXPECT_EQ(failed.Bytes().size(), 512u + 512 + 1024);
  EXPECT_EQ(failed.Bytes().substr(1024), std::string(1024, '\0'));
}

TEST(TarWriterTest, AWriteTheTargetRefusesFailsAndTheReleaseSwallowsIt) {
  // Full inside the header, inside the data, inside the end marker.
  for (size_t capacity : {100u, 512u + 700, 512u + 1536 + 10}) {
    test::RefusingStream full(capacity);
    std::string message = ErrorOf([&] {
      TTarWriter writer(full);
      MemoryStream data(std::string(1500, 'd'));
      writer.AddStream(data, "a.csv", kZeroDateTime);
      writer.Finalize();
    });
    EXPECT_EQ(message, "Stream write error") << capacity;
  }
}

TEST(TarWriterTest, AddFileTakesTheFilesBytesAndTime) {
  test::ScratchFolder folder;
  test::WriteFile(folder / "lines.csv", "a;b\r\n");
  test::SetLastWriteTime(folder / "lines.csv", 1700000000, 250000000);
  // The file time keeps milliseconds; a missing file or a folder gives kZeroDateTime.
  EXPECT_EQ(FileTimeGMT(folder / "LINES.CSV"), TDateTime{std::chrono::milliseconds{1700000000250}});
  EXPECT_EQ(FileTimeGMT(folder / "missing.csv"), kZeroDateTime);
  EXPECT_EQ(FileTimeGMT(folder.path()), kZeroDateTime);

  MemoryStream archive;
  TTarWriter writer(archive);
  // The archive name's backslash becomes a slash, and the stored mtime drops the 250 ms.
  AddFile(writer, folder / "lines.csv", "sub\\lines.csv");
  writer.Finalize();
  EXPECT_EQ(test::ReaderListing(archive.Bytes()), "sub/lines.csv|5|0|ok|a;b\r\n\n");
  EXPECT_EQ(archive.Bytes().substr(136, 12), "14524770400 ");
}

TEST(TarWriterTest, AFileThatCantBeOpenedWritesNothingOfItsEntry) {
  test::ScratchFolder folder;
  MemoryStream archive;
  TTarWriter writer(archive);
  std::string missing = folder / "missing.csv";
  EXPECT_EQ(ErrorOf([&] { AddFile(writer, missing); }),
            "Unable to open file \"" + missing + "\": " +
                test::OsText("No such file or directory", platform::win::kFileNotFound));
  // The header is written only once the file is open, so nothing reaches the archive.
  EXPECT_EQ(archive.Size(), 0);
}

TEST(TarWriterTest, ConvertFilenameTurnsBackslashesIntoSlashes) {
  EXPECT_EQ(ConvertFilename("a\\b\\c.csv"), "a/b/c.csv");
  EXPECT_EQ(ConvertFilename("a/b.csv"), "a/b.csv");
}

}  // namespace
}  // namespace kombiva
