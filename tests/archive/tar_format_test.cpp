/*
 * Checks the TAR number, text and block helpers and the header the writer lays out, byte by byte.
 * Numbers go into fixed fields as right-aligned octal: eleven digits and a space for 12-byte
 * fields, and six digits, a space and a NUL for 8-byte ones. They are read back by folding
 * characters. Headers from MakeTarHeader go back through ReadTarHeader and TTarArchive, showing
 * that types, modes, names, sizes and times round-trip. Writer tests build archives in a
 * MemoryStream, so their bytes can be compared offset by offset.
 */
#include <gtest/gtest.h>

#include <string>

#include "archive/tar_archive.h"
#include "archive/tar_header.h"
#include "archive/tar_writer.h"
#include "archive_test_util.h"

namespace kombiva {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Builds a time from whole seconds since 1970; a negative count gives a time before it.
TDateTime At(int64_t seconds) { return TDateTime{std::chrono::seconds{seconds}}; }

// Cuts one header field out of the archive bytes by its offset and width in the header layout.
std::string Field(const std::string& archive, size_t offset, size_t width) { return archive.substr(offset, width); }

TEST(TarNumberTest, NumbersAreRightAlignedOctalWithSpacesForLeadingZeros) {
  struct Case {
    uint64_t value;
    size_t width;
    bool shortNumber;
    std::string expected;
  };
  // 1234 is 2322 in octal, placed at the end of the 12-byte field with a space after it. (1 << 18)
  // + 5 is 1000005, seven digits, but an 8-byte field keeps only six before its space and NUL, so
  // the leading 1 is lost. 1 << 18 loses its 1 the same way and shows 0.
  const Case cases[] = {
      {0, 12, false, "          0 "},
      {1234, 12, false, "       2322 "},
      {1700000000, 12, false, "14524770400 "},
      {(uint64_t{1} << 33) - 1, 12, false, "77777777777 "},
      {0, 8, true, "     0 \0"s},
      {0100777, 8, true, "100777 \0"s},
      {4199, 8, true, " 10147 \0"s},
      {(1u << 18) + 5, 8, true, "     5 \0"s},  // digits that don't fit are dropped
      {1u << 18, 8, true, "     0 \0"s},
  };
  for (const Case& c : cases) {
    std::string field(c.width, 'x');
    if (c.shortNumber) {
      // The 8-byte form takes 32 bits and ends in a space and a NUL.
      OctalN(static_cast<uint32_t>(c.value), field);
    } else {
      Octal64(static_cast<int64_t>(c.value), field);
    }
    EXPECT_EQ(field, c.expected) << c.value;
    // Octal, the 32-bit form of Octal64, must give the same 12-byte text wherever the value fits
    // in 32 bits.
    if (c.value < (uint64_t{1} << 32) && !c.shortNumber) {
      std::string narrow(c.width, 'x');
      Octal(static_cast<uint32_t>(c.value), narrow);
      EXPECT_EQ(narrow, c.expected) << c.value;
    }
  }
}

TEST(TarNumberTest, ReadingFoldsEveryCharacterAndStopsAtSpaceOrNul) {
  struct Case {
    std::string field;
    int64_t expected;
  };
  // Reading multiplies by eight and adds each character minus '0', with no check for octal digits:
  // '1a' gives 1 * 8 + 49 = 57 and '!' gives 33 - 48 = -15. Leading blanks are skipped and a space
  // or NUL ends the number, so ' \t12 34\n' reads only 12 octal, that is 10.
  const Case cases[] = {
      {"     0 \0"s, 0},
      {"100777 \0"s, 0100777},
      {"0000644\0"s, 0644},          // zero-padded, as POSIX writers do
      {"       2322 ", 1234},
      {"14524770400 ", 1700000000},
      {"\0\0\0\0\0\0\0\0"s, 0},     // empty
      {" \t12 34\n", 012},           // trimmed, then up to the first space
      {"12\0" "34"s, 012},           // up to the first NUL
      {"9", 9},                      // not an octal digit, folded all the same
      {"1a", (1 << 3) | ('a' - '0')},
      {"!", '!' - '0'},              // below '0': a negative contribution
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractNumber64(c.field), c.expected) << c.field;
    // The 32-bit reader must equal the low 32 bits of the 64-bit one, so -15 shows as 2^32 - 15.
    EXPECT_EQ(ExtractNumber(c.field), static_cast<uint32_t>(c.expected)) << c.field;
  }
  // Eleven sevens are 33 bits, the most a 12-byte field holds, and the 64-bit reader keeps them
  // whole.
  EXPECT_EQ(ExtractNumber64("77777777777 "), (int64_t{1} << 33) - 1);
}

TEST(TarTextTest, TextsEndAtTheFirstNulOrTheFieldsEnd) {
  EXPECT_EQ(ExtractText("abc\0def"s), "abc");
  EXPECT_EQ(ExtractText("abcdef"s), "abcdef");
  EXPECT_EQ(ExtractText("\0abc"s), "");
}

TEST(TarBlockTest, RecordsCountsWholeBlocks) {
  // Records rounds up to whole 512-byte blocks: 513 bytes need 2, 1234 need 3, and 0 bytes need
  // none.
  const std::pair<int64_t, int64_t> cases[] = {{0, 0}, {1, 1}, {511, 1}, {512, 1}, {513, 2}, {1234, 3}, {1024, 2}};
  for (auto [bytes, blocks] : cases) EXPECT_EQ(Records(bytes), blocks) << bytes;
}

// The byte layout of a header, field by field, for index.xml of 1234 bytes
// last written at 1700000000.
TEST(TarHeaderTest, WriterLaysOutTheHeaderByteForByte) {
  // 1234 bytes take three data blocks, 1536 bytes with 302 of padding; with the 512-byte header
  // and the 1024-byte end marker, the archive is 3072 bytes.
  std::string data(1234, 'i');
  MemoryStream archive;
  TTarWriter writer(archive);
  MemoryStream source(data);
  writer.AddStream(source, "index.xml", At(1700000000));
  writer.Finalize();

  // The fields add up to 512: name 100, mode, uid and gid 8 each, size and mtime 12 each, checksum
  // 8, typeflag 1, linkname 100, signature 8, uname and gname 64, devmajor and devminor 8 each,
  // then 167 NUL bytes from offset 345.
  std::string expected = "index.xml" + std::string(91, '\0') +  // name
                         "100777 \0"s +                          // mode
                         "     0 \0"s + "     0 \0"s +           // uid, gid
                         "       2322 " +                        // size
                         "14524770400 " +                        // mtime
                         " 10147 \0"s +                          // checksum 4199
                         "0" +                                   // typeflag
                         std::string(100, '\0') +                // linkname
                         "ustar  \0"s +                          // GNU signature
                         std::string(64, '\0') +                 // uname, gname
                         "     0 \0"s + "     0 \0"s +           // devmajor, devminor
                         std::string(167, '\0');
  ASSERT_EQ(archive.Bytes().size(), 512u + 3 * 512 + 1024);
  EXPECT_EQ(archive.Bytes().substr(0, 512), expected);
  EXPECT_EQ(archive.Bytes().substr(512, 1536), data + std::string(302, '\0'));
  EXPECT_EQ(archive.Bytes().substr(2048), std::string(1024, '\0'));
}

TEST(TarHeaderTest, TimesAreWholeSecondsSince1970AndNeverNegative) {
  struct Case {
    TDateTime time;
    std::string mtime;
  };
  // mtime sits at offset 136. The writer drops fractions of a second, writes 0 for times before
  // 1970, and writes 2^32 + 5 as 40000000005 rather than wrapping it to 5.
  const Case cases[] = {
      {At(1700000000) + 999ms, "14524770400 "},  // the fraction is dropped
      {At(-1), "          0 "},                    // before 1970
      {kZeroDateTime, "          0 "},
      {At(0), "          0 "},
      {At((int64_t{1} << 32) + 5), "40000000005 "},  // past 2106, not wrapped at 32 bits
      {At((int64_t{1} << 33) - 1), "77777777777 "},
  };
  for (const Case& c : cases) {
    // Each case writes one empty entry without Finalize; only its header block is read.
    std::string archive = [&] {
      MemoryStream stream;
      TTarWriter writer(stream);
      MemoryStream empty;
      writer.AddStream(empty, "t.csv", c.time);
      return stream.Bytes();
    }();
    EXPECT_EQ(Field(archive, 136, 12), c.mtime);
  }
  MemoryStream stream;
  TTarWriter writer(stream);
  MemoryStream empty;
  writer.AddStream(empty, "late.csv", At((int64_t{1} << 32) + 5));
  // Rewinds the written stream so the reader starts at the first header; the 11-digit time must
  // come back unchanged.
  stream.Seek(0);
  TTarArchive reader(stream);
  TTarDirRec DirRec;
  ASSERT_TRUE(reader.FindNext(DirRec));
  EXPECT_EQ(DirRec.DateTime, At((int64_t{1} << 32) + 5));
}

// A stream that claims a size without holding the bytes.
class HugeStream : public MemoryStream {
 public:
  // Only Size is overridden, so the writer's size check sees the claimed count while the stream
  // holds no bytes and no 8 GiB buffer is needed.
  explicit HugeStream(int64_t size) : size_(size) {}
  int64_t Size() const override { return size_; }

 private:
  int64_t size_;
};

TEST(TarHeaderTest, SizesAndTimesTheFieldsCantHoldAreRefusedBeforeAnythingIsWritten) {
  MemoryStream archive;
  TTarWriter writer(archive);
  // 2^33 bytes need twelve octal digits, one more than the size field's eleven, so the entry is
  // refused.
  HugeStream huge(int64_t{1} << 33);  // 8 GiB
  EXPECT_EQ(test::ErrorOf([&] { writer.AddStream(huge, "big.csv", At(0)); }),
            "Unable to add file \"big.csv\": a TAR entry holds less than 8 GiB.");
  MemoryStream small("x");
  EXPECT_EQ(test::ErrorOf([&] { writer.AddStream(small, "late.csv", At(int64_t{1} << 33)); }),
            "Unable to add file \"late.csv\": a TAR entry holds no modification time from "
            "2242-03-16 12:56:32 UTC on.");
  // Neither refusal may leave a partial header behind, so the archive stays empty.
  EXPECT_EQ(archive.Size(), 0);
  HugeStream largest((int64_t{1} << 33) - 1);
  // One byte less, 2^33 - 1, is the largest size the field holds: eleven sevens.
  TarHeader header = MakeTarHeader([&] {
    TTarDirRec DirRec;
    DirRec.Size = largest.Size();
    return DirRec;
  }());
  EXPECT_EQ(std::string(header.size, 12), "77777777777 ");
}

TEST(TarHeaderTest, NamesAreStoredAsUtf8BytesAndCutAtTheFieldWidth) {
  // 96 letters plus .csv make exactly 100 bytes, filling the name field with no NUL; one more
  // letter makes 101, of which the first 100 are kept.
  std::string name100(96, 'n');
  name100 += ".csv";
  std::string name101 = "m" + name100;
  std::string archive = test::WriterArchive({{name100, "a"}, {name101, "b"}, {"\xC3\x9C" "bersicht.csv", "c"}});
  EXPECT_EQ(Field(archive, 0, 100), name100);
  EXPECT_EQ(archive[100], '1');  // mode follows without a NUL in between
  // Each entry holds one byte of data in one block, so the headers lie at 0, 1024 and 2048.
  EXPECT_EQ(Field(archive, 1024, 100), name101.substr(0, 100));
  // The two bytes above 0x7F are stored as they are: 14 name bytes and a NUL.
  EXPECT_EQ(Field(archive, 2048, 15), "\xC3\x9C" "bersicht.csv\0"s);
  EXPECT_EQ(test::ReaderListing(archive), name100 + "|1|0|ok|a\n" + name101.substr(0, 100) + "|1|0|ok|b\n" +
                                              "\xC3\x9C" "bersicht.csv|1|0|ok|c\n");
}

TEST(TarHeaderTest, TypesAndModesRoundTrip) {
  struct Case {
    TFileType type;
    char character;
    TTarModes modes;
    TTarPermissions permissions;
    std::string mode;
  };
  using P = TTarPermission;
  // Expected modes combine type bits with set-uid 04000, set-gid 02000, save-text 01000 and the
  // nine permission bits. The type bits are 0100000 for normal files and hard links, 0120000 for
  // symbolic links and 0040000 for folders. Other types get no type bits, so a character device
  // with set-uid and group write gives 4020.
  const Case cases[] = {
      {TFileType::ftNormal, '0', {}, kAllPermissions, "100777 \0"s},
      {TFileType::ftLink, '1', {}, {P::tpReadByOwner}, "100400 \0"s},
      {TFileType::ftSymbolicLink, '2', {}, {P::tpExecuteByOther}, "120001 \0"s},
      {TFileType::ftCharacter, '3', {TTarMode::tmSetUid}, {P::tpWriteByGroup}, "  4020 \0"s},
      {TFileType::ftBlock, '4', {TTarMode::tmSetGid}, {}, "  2000 \0"s},
      {TFileType::ftDirectory, '5', {TTarMode::tmSaveText}, {P::tpReadByOther}, " 41004 \0"s},
      {TFileType::ftFifo, '6', {}, {}, "     0 \0"s},
      {TFileType::ftContiguous, '7', {}, {}, "     0 \0"s},
      {TFileType::ftDumpDir, 'D', {}, {}, "     0 \0"s},
      {TFileType::ftMultiVolume, 'M', {}, {}, "     0 \0"s},
      {TFileType::ftVolumeHeader, 'V', {}, {}, "     0 \0"s},
  };
  for (const Case& c : cases) {
    TTarDirRec written;
    written.Name = "entry";
    written.FileType = c.type;
    written.Mode = c.modes;
    written.Permissions = c.permissions;
    // Each record goes into a header and back; type, modes and permissions must match, and the
    // stored checksum must verify.
    TarHeader header = MakeTarHeader(written);
    EXPECT_EQ(header.typeflag, c.character);
    EXPECT_EQ(std::string(header.mode, 8), c.mode) << c.character;
    TTarDirRec read = ReadTarHeader(header);
    EXPECT_EQ(read.FileType, c.type) << c.character;
    EXPECT_EQ(read.Mode, c.modes) << c.character;
    EXPECT_EQ(read.Permissions, c.permissions) << c.character;
    EXPECT_TRUE(read.ChecksumOK);
  }
  // Characters outside the table, NUL among them, are normal files.
  for (char unknown : {'\0', 'L', 'K', 'x', 'g', 'Z'}) EXPECT_EQ(FileTypeOfCharacter(unknown), TFileType::ftNormal);
}

}  // namespace
}  // namespace kombiva
