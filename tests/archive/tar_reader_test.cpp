/*
 * Walks archives with TTarArchive. FindNext reads the next header into a TTarDirRec, skips the
 * previous entry's data unless ReadFile has copied it, and returns false where the walk ends.
 * Archives come from the writer through WriterArchive, or are built block by block from
 * HeaderBlock, DataBlocks and EndMarker so that damaged, cut or foreign layouts can be made
 * exactly. ReaderListing turns a walk into name|size|type|checksum|data lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "archive/tar_archive.h"
#include "archive/tar_header.h"
#include "archive_test_util.h"

namespace kombiva {
namespace {

using test::DataBlocks;
using test::EndMarker;
using test::ErrorOf;
using test::HeaderBlock;
using test::ReaderListing;
using test::WriterArchive;

TEST(TarReaderTest, ReadsBackWhatTheWriterWrote) {
  // 1 MiB is eight whole 128 KiB pieces; the four extra bytes end in a partly filled block.
  std::string big(1 << 20, 'b');
  big += "tail";
  std::string archive = WriterArchive({{"index.xml", "x"}, {"empty.csv", ""}, {"dir/lines.csv", std::string(600, 'l')},
                                       {"block.csv", std::string(512, 'k')}, {"big.csv", big}});
  EXPECT_EQ(ReaderListing(archive), "index.xml|1|0|ok|x\n"
                                    "empty.csv|0|0|ok|\n"
                                    "dir/lines.csv|600|0|ok|" + std::string(600, 'l') + "\n" +
                                    "block.csv|512|0|ok|" + std::string(512, 'k') + "\n" +
                                    "big.csv|" + std::to_string(big.size()) + "|0|ok|" + big + "\n");

  MemoryStream stream(archive);
  TTarArchive reader(stream);
  TTarDirRec DirRec;
  ASSERT_TRUE(reader.FindNext(DirRec));
  EXPECT_EQ(DirRec.Magic, "ustar");
  EXPECT_EQ(DirRec.Permissions, kAllPermissions);
  EXPECT_EQ(DirRec.DateTime, TDateTime{std::chrono::seconds{1700000000}});
  EXPECT_EQ(DirRec.FilePos, 0);
  // Entries whose data isn't read are skipped with it.
  ASSERT_TRUE(reader.FindNext(DirRec));
  ASSERT_TRUE(reader.FindNext(DirRec));
  // FilePos is the offset of the entry's header. The third entry starts after index.xml's header
  // and data block and after empty.csv's header alone, at 1536.
  EXPECT_EQ(DirRec.FilePos, 2 * 512 + 512);
  ASSERT_TRUE(reader.FindNext(DirRec));
  EXPECT_EQ(DirRec.Name, "block.csv");
  MemoryStream data;
  reader.ReadFile(data);
  EXPECT_EQ(data.Bytes(), std::string(512, 'k'));
  ASSERT_TRUE(reader.FindNext(DirRec));
  EXPECT_EQ(DirRec.Name, "big.csv");
  EXPECT_FALSE(reader.FindNext(DirRec));

  // Reset starts the walk again from the first header.
  reader.Reset();
  ASSERT_TRUE(reader.FindNext(DirRec));
  EXPECT_EQ(DirRec.Name, "index.xml");
}

TEST(TarReaderTest, TheWalkEndsQuietlyAtAZeroBlockOrWhereTheStreamEnds) {
  std::string first = HeaderBlock("a.csv", '0', 3) + DataBlocks("aaa");
  std::string second = HeaderBlock("b.csv", '0', 2) + DataBlocks("bb");
  struct Case {
    const char* what;
    std::string archive;
    std::string listing;
  };
  // One zero block or a header with an empty name ends the walk without a second zero block. A
  // header shorter than 512 bytes also ends it quietly, and nothing after the end marker is read.
  const Case cases[] = {
      {"end marker", first + second + EndMarker(), "a.csv|3|0|ok|aaa\nb.csv|2|0|ok|bb\n"},
      {"no end marker", first + second, "a.csv|3|0|ok|aaa\nb.csv|2|0|ok|bb\n"},
      {"one zero block", first + std::string(512, '\0') + second, "a.csv|3|0|ok|aaa\n"},
      {"header with an empty name", first + HeaderBlock("", '0', 0) + second, "a.csv|3|0|ok|aaa\n"},
      {"header cut short", first + second.substr(0, 511), "a.csv|3|0|ok|aaa\n"},
      {"nothing", "", ""},
      {"bytes after the end marker", first + EndMarker() + second, "a.csv|3|0|ok|aaa\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReaderListing(c.archive), c.listing) << c.what;
}

TEST(TarReaderTest, TypesWithoutDataAreFollowedByTheNextHeaderWhateverTheSizeSays) {
  std::string archive;
  // Links, folders, FIFOs and volume headers carry no data, so their size of 5 is listed but
  // nothing is skipped; the character device '3' does read its two data bytes.
  for (char type : {'1', '2', '5', '6', 'V'}) archive += HeaderBlock("n", type, 5);
  archive += HeaderBlock("dev", '3', 2) + DataBlocks("cc") + EndMarker();
  EXPECT_EQ(ReaderListing(archive), "n|5|1|ok|\nn|5|2|ok|\nn|5|5|ok|\nn|5|6|ok|\nn|5|V|ok|\ndev|2|3|ok|cc\n");
}

TEST(TarReaderTest, AWrongChecksumIsReportedButChangesNothingElse) {
  std::string header = HeaderBlock("a.csv", '0', 3);
  // Offset 148 is the checksum field. Changing one digit leaves name, size and data as they were,
  // and the listing only flags the header as bad.
  header[148 + 5] = header[148 + 5] == '1' ? '2' : '1';  // one digit of the stored checksum
  EXPECT_EQ(ReaderListing(header + DataBlocks("aaa") + EndMarker()), "a.csv|3|0|bad|aaa\n");
}

// A ustar writer splits a long path into prefix (offset 345) and name; the
// reader joins them. Old GNU headers ("ustar  ") keep times there instead.
TEST(TarReaderTest, APosixPrefixComesBeforeTheName) {
  std::string gnu = HeaderBlock("lines.csv", '0', 2);
  // Offset 345 holds a time here, as old GNU headers do, and the name is read without it. Both
  // listings show bad, so the reader does not accept these block sums, yet names and data are
  // still read.
  gnu.replace(345, 12, "14524770400 ");
  EXPECT_EQ(ReaderListing(test::WithBlockChecksum(gnu) + DataBlocks("ll") + EndMarker()), "lines.csv|2|0|bad|ll\n");
  EXPECT_EQ(ReaderListing(test::UstarHeader("some/folder", "lines.csv", 2) + DataBlocks("ll") + EndMarker()),
            "some/folder/lines.csv|2|0|bad|ll\n");
}

// GNU tar writes sizes of 8 GiB and more in base 256.
TEST(TarReaderTest, ABase256SizeIsRead) {
  EXPECT_EQ(ReaderListing(test::Base256Header("big.csv", 600) + DataBlocks(std::string(600, 'b')) + EndMarker()),
            "big.csv|600|0|ok|" + std::string(600, 'b') + "\n");
  // A first byte with its high bit set marks base 256. The remaining eleven bytes are big-endian,
  // so a 2 followed by three zero bytes gives 2 << 24, and all bytes 0xFF read as -1.
  char field[12] = {'\x80', 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(ExtractNumber64(field), int64_t{2} << 24);
  std::fill(field, field + 12, '\xFF');
  EXPECT_EQ(ExtractNumber64(field), -1);
}

// GNU tar puts a long name in an entry of type L before the real one.
TEST(TarReaderTest, AGnuLongNameEntryIsAnOrdinaryFileHoldingTheName) {
  std::string longName = std::string(120, 'n') + ".csv";
  // 124 name characters and a NUL make the L entry 125 bytes. The reader lists it as an ordinary
  // file, and the following header keeps only the first 100 name characters.
  std::string archive = HeaderBlock("././@LongLink", 'L', static_cast<int64_t>(longName.size() + 1)) +
                        DataBlocks(longName + '\0') + HeaderBlock(longName, '0', 4) + DataBlocks("data") + EndMarker();
  EXPECT_EQ(ReaderListing(archive), "././@LongLink|125|0|ok|" + longName + '\0' + "\n" + longName.substr(0, 100) +
                                        "|4|0|ok|data\n");
}

TEST(TarReaderTest, DataBeyondTheEndOfTheStream) {
  std::string big(300000, 'd');
  std::string archive = WriterArchive({{"a.csv", "a"}, {"big.csv", big}});
  // a.csv takes 1024 bytes and big.csv's data begins at 1536, so the cut leaves 200512 of its
  // 300000 bytes.
  std::string cut = archive.substr(0, 2048 + 200000);  // inside big.csv's data
  MemoryStream stream(cut);
  TTarArchive reader(stream);
  TTarDirRec DirRec;
  ASSERT_TRUE(reader.FindNext(DirRec));
  ASSERT_TRUE(reader.FindNext(DirRec));
  MemoryStream copy;
  // ReadFile copies 131072-byte pieces: the first fits before the cut, and the second runs past it
  // and fails.
  EXPECT_EQ(ErrorOf([&] { reader.ReadFile(copy); }), "Stream read error");
  EXPECT_EQ(copy.Bytes(), big.substr(0, 131072));  // the complete pieces before the end

  // Skipped rather than copied, it just ends the walk.
  MemoryStream again(cut);
  TTarArchive skipper(again);
  ASSERT_TRUE(skipper.FindNext(DirRec));
  ASSERT_TRUE(skipper.FindNext(DirRec));
  // Skipping data that runs past the end of the stream makes FindNext return false instead of
  // throwing.
  EXPECT_FALSE(skipper.FindNext(DirRec));
}

TEST(TarReaderTest, ATargetThatRefusesDataFailsWithAWriteError) {
  std::string archive = WriterArchive({{"a.csv", std::string(5000, 'a')}});
  MemoryStream stream(archive);
  TTarArchive reader(stream);
  TTarDirRec DirRec;
  ASSERT_TRUE(reader.FindNext(DirRec));
  // The target accepts 4000 bytes, fewer than the entry's 5000.
  test::RefusingStream full(4000);
  EXPECT_EQ(ErrorOf([&] { reader.ReadFile(full); }), "Stream write error");
}

}  // namespace
}  // namespace kombiva
