#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "archive/extract_gzip.h"
#include "archive_test_util.h"
#include "platform/os_error.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using namespace std::string_literals;
using test::DataBlocks;
using test::EndMarker;
using test::ErrorOf;
using test::Gzip;
using test::HeaderBlock;
using test::ScratchFolder;
using test::TreeListing;
using test::WriteFile;
using test::WriterArchive;

// Writes `archive` as a file, plain or gzip-compressed, and unpacks it into
// the folder "out/" of the scratch folder. Returns the error, if any.
std::string Unpack(const ScratchFolder& folder, const std::string& archive, bool compressed) {
  std::string input = folder / (compressed ? "input.tgz" : "input.tar");
  WriteFile(input, compressed ? Gzip(archive) : archive);
  return ErrorOf([&] { ExtractGZip(input, folder / "out/"); });
}

TEST(ExtractGZipTest, PlainAndCompressedInputsGiveTheSameFiles) {
  std::string archive = WriterArchive({{"index.xml", "<x/>"}, {"sub/lines.csv", std::string(1500, 'l')}, {"e.csv", ""}});
  for (bool compressed : {false, true}) {
    ScratchFolder folder;
    EXPECT_EQ(Unpack(folder, archive, compressed), "no error");
    EXPECT_EQ(TreeListing(folder / "out"), "e.csv=\nindex.xml=<x/>\nsub/\nsub/lines.csv=" + std::string(1500, 'l') + "\n")
        << compressed;
  }
}

TEST(ExtractGZipTest, AnEmptyInputCreatesNothingNotEvenTheTargetFolder) {
  for (bool compressed : {false, true}) {
    ScratchFolder folder;
    EXPECT_EQ(Unpack(folder, "", compressed), "no error");
    EXPECT_FALSE(platform::FolderExists(folder / "out"));
  }
}

// The read loop stops at the first short read: with content of exactly
// 2048 bytes that is a read of 0 bytes, and nothing may be lost.
TEST(ExtractGZipTest, ContentOfAnExactMultipleOf1024BytesIsReadCompletely) {
  std::string archive = WriterArchive({{"a.csv", "a"}});
  ASSERT_EQ(archive.size(), 2048u);
  std::string withoutMarker = WriterArchive({{"a.csv", "a"}, {"b.csv", std::string(1000, 'b')}}).substr(0, 3072);
  for (bool compressed : {false, true}) {
    ScratchFolder folder;
    EXPECT_EQ(Unpack(folder, archive, compressed), "no error");
    EXPECT_EQ(TreeListing(folder / "out"), "a.csv=a\n");
    ScratchFolder other;
    EXPECT_EQ(Unpack(other, withoutMarker, compressed), "no error");
    EXPECT_EQ(TreeListing(other / "out"), "a.csv=a\nb.csv=" + std::string(1000, 'b') + "\n");
  }
}

TEST(ExtractGZipTest, NamesMapToPathsUnderTheTargetFolder) {
  std::string archive = HeaderBlock("./", '5', 0) +                      // the archive's own folder
                        HeaderBlock("a/b.csv", '0', 1) + DataBlocks("1") +  //
                        HeaderBlock("c\\d.csv", '0', 1) + DataBlocks("2") +
                        HeaderBlock("./e.csv", '0', 1) + DataBlocks("3") +
                        HeaderBlock("/f.csv", '0', 1) + DataBlocks("4") +     // no escape to the root
                        HeaderBlock("g//\\h.csv", '0', 1) + DataBlocks("5") +
                        HeaderBlock("dir/", '5', 0) +                         // a folder
                        HeaderBlock("nodir", '5', 0) +                        // a folder without "/": an empty file
                        HeaderBlock("link.csv", '2', 0) +                     // a symbolic link: an empty file
                        HeaderBlock("hard.csv", '1', 0) + EndMarker();
  ScratchFolder folder;
  EXPECT_EQ(Unpack(folder, archive, true), "no error");
  EXPECT_EQ(TreeListing(folder / "out"),
            "a/\na/b.csv=1\nc/\nc/d.csv=2\ndir/\ne.csv=3\nf.csv=4\ng/\ng/h.csv=5\nhard.csv=\nlink.csv=\nnodir=\n");
}

TEST(ExtractGZipTest, NamesWithATwoDotPartAreSkipped) {
  std::string archive;
  for (std::string name : {"../x.csv", "a/../../y.csv", "..", "b\\..\\z.csv", "c/.."}) {
    archive += HeaderBlock(name, '0', 3) + DataBlocks("bad");
  }
  archive += HeaderBlock("...csv", '0', 2) + DataBlocks("ok") + HeaderBlock("..a/b.csv", '0', 2) + DataBlocks("ok") +
             EndMarker();
  ScratchFolder folder;
  EXPECT_EQ(Unpack(folder, archive, false), "no error");
  EXPECT_EQ(TreeListing(folder / "out"), "...csv=ok\n..a/\n..a/b.csv=ok\n");
  EXPECT_EQ(platform::ListFolder(folder.path()).size(), 2u);  // input.tar and out, nothing beside them
}

// Names are found without regard to letter case, as on Windows: the later
// entry's data wins, and the first spelling of a name stays.
TEST(ExtractGZipTest, EntriesNamingTheSameFileReplaceItInAnyLetterCase) {
  ScratchFolder folder;
  platform::CreateFolders(folder / "out/Sub");
  WriteFile(folder / "out/Tse.csv", "old");
  std::string archive = WriterArchive({{"tse.CSV", "first"}, {"TSE.csv", "second"}, {"SUB/a.csv", "a"},
                                       {"sub/A.CSV", "A"}, {"kept.csv", "1"}, {"KEPT.csv", "22"}});
  std::string input = folder / "input.tar";
  WriteFile(input, archive);
  ExtractGZip(folder / "INPUT.TAR", folder / "OUT\\");  // other letter case, other separator
  EXPECT_EQ(TreeListing(folder / "out"), "Sub/\nSub/a.csv=A\nTse.csv=second\nkept.csv=22\n");
}

// A caller that keeps the folder tells what it holds instead of having it
// listed; those names are found in any letter case all the same.
TEST(ExtractGZipTest, FilesTheCallerSaysTheFolderHoldsAreReplacedInAnyLetterCase) {
  ScratchFolder folder;
  platform::CreateFolders(folder / "out");
  WriteFile(folder / "out/Marker", "old");
  std::string input = folder / "input.tar";
  WriteFile(input, WriterArchive({{"MARKER", "new"}, {"a.csv", "a"}}));
  FolderUnpackTarget target(folder / "out/", std::vector<std::string>{"Marker"});
  ExtractGZip(input, target);
  EXPECT_EQ(TreeListing(folder / "out"), "Marker=new\na.csv=a\n");
}

TEST(ExtractGZipTest, AFolderEntryWithoutSlashBlocksALaterEntryBelowIt) {
  std::string archive = HeaderBlock("dir", '5', 0) + HeaderBlock("dir/x.csv", '0', 1) + DataBlocks("x") + EndMarker();
  ScratchFolder folder;
  EXPECT_EQ(Unpack(folder, archive, false), "Unable to create file \"" + folder / "out/dir/x.csv" +
                                                "\": " + test::OsText("Not a directory", platform::win::kPathNotFound));
  EXPECT_EQ(TreeListing(folder / "out"), "dir=\n");
}

TEST(ExtractGZipTest, AnInputCutInsideTheThirdEntryFailsAfterCreatingIt) {
  std::string third = test::NoiseBytes(300000);
  std::string archive = WriterArchive({{"a.csv", "aa"}, {"b.csv", "bb"}, {"c.csv", third}});
  std::string cut = archive.substr(0, 5 * 512 + 200000);
  ScratchFolder plain;
  EXPECT_EQ(Unpack(plain, cut, false), "Stream read error");
  EXPECT_EQ(TreeListing(plain / "out"), "a.csv=aa\nb.csv=bb\nc.csv=" + third.substr(0, 131072) + "\n");

  // The same with the compressed stream cut short: the reading ends quietly
  // and the walk meets the end inside the third entry.
  ScratchFolder compressed;
  std::string gzip = Gzip(archive);
  WriteFile(compressed / "input.tgz", gzip.substr(0, gzip.size() * 2 / 3));
  EXPECT_EQ(ErrorOf([&] { ExtractGZip(compressed / "input.tgz", compressed / "out/"); }), "Stream read error");
  EXPECT_EQ(test::ReadFile(compressed / "out/a.csv"), "aa");
  EXPECT_EQ(test::ReadFile(compressed / "out/b.csv"), "bb");
  std::string partial = test::ReadFile(compressed / "out/c.csv");
  EXPECT_LT(partial.size(), third.size());
  EXPECT_EQ(partial, third.substr(0, partial.size()));
}

TEST(ExtractGZipTest, ADamagedGzipTrailerFailsAfterUnpackingWhatCameBefore) {
  std::string big;
  for (int i = 0; big.size() < 1000000; ++i) big += "line " + std::to_string(i * 7919 % 100003) + ";\r\n";
  std::string archive = WriterArchive({{"a.csv", "aa"}, {"b.csv", "bb"}, {"c.csv", big}});
  std::string gzip = Gzip(archive);
  gzip[gzip.size() - 8] ^= 0x55;  // the CRC-32 of the trailer
  ScratchFolder folder;
  WriteFile(folder / "input.tgz", gzip);
  EXPECT_EQ(ErrorOf([&] { ExtractGZip(folder / "input.tgz", folder / "out/"); }),
            "Gzip compressed file " + folder / "input.tgz" + " is damaged or incomplete.");
  EXPECT_EQ(test::ReadFile(folder / "out/a.csv"), "aa");
  EXPECT_EQ(test::ReadFile(folder / "out/b.csv"), "bb");
  std::string partial = test::ReadFile(folder / "out/c.csv");
  EXPECT_EQ(partial, big.substr(0, partial.size()));

  ScratchFolder complete;  // the damage behind the end marker: the data can't be trusted all the same
  std::string small = Gzip(WriterArchive({{"a.csv", "aa"}}) + std::string(200000, '\0'));
  small[small.size() - 8] ^= 0x55;
  WriteFile(complete / "input.tgz", small);
  EXPECT_EQ(ErrorOf([&] { ExtractGZip(complete / "input.tgz", complete / "out/"); }),
            "Gzip compressed file " + complete / "input.tgz" + " is damaged or incomplete.");
}

// Cut between two entries, the walk alone would end quietly and the entries
// behind the cut would be missing without a word.
TEST(ExtractGZipTest, AGzipStreamCutBetweenEntriesIsReported) {
  std::string entries = WriterArchive({{"a.csv", "aa"}, {"b.csv", "bb"}});
  entries.resize(entries.size() - 1024);  // without the end marker: nothing else follows b.csv
  std::string gzip = Gzip(entries);
  ScratchFolder folder;
  WriteFile(folder / "input.tgz", gzip.substr(0, gzip.size() - 8));  // without the trailer
  EXPECT_EQ(ErrorOf([&] { ExtractGZip(folder / "input.tgz", folder / "out/"); }),
            "Gzip compressed file " + folder / "input.tgz" + " is damaged or incomplete.");
  EXPECT_EQ(TreeListing(folder / "out"), "a.csv=aa\nb.csv=bb\n");
}

TEST(ExtractGZipTest, AMissingInputCantBeOpened) {
  ScratchFolder folder;
  std::string missing = folder / "missing.tgz";
  EXPECT_EQ(ErrorOf([&] { ExtractGZip(missing, folder / "out/"); }),
            "Could not open gzip compressed file " + missing + ".");
  EXPECT_EQ(ErrorOf([&] { ExtractGZip(folder.path(), folder / "out/"); }),
            "Input " + folder.path() + " is not a regular file (a folder, a device or a pipe).");
}

// A gzip header with every optional field, made by zlib itself.
std::string GzipWithAllHeaderFields(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string extra = "AB\x02\x00xy"s;
  gz_header header{};
  header.extra = reinterpret_cast<Bytef*>(extra.data());
  header.extra_len = static_cast<uInt>(extra.size());
  header.name = reinterpret_cast<Bytef*>(const_cast<char*>("export.tar"));
  header.comment = reinterpret_cast<Bytef*>(const_cast<char*>("Z report"));
  header.hcrc = 1;
  deflateSetHeader(&stream, &header);
  std::string out(deflateBound(&stream, bytes.size()) + 100, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TEST(ExtractGZipTest, GzipHeadersAreCheckedBeforeReading) {
  std::string archive = WriterArchive({{"a.csv", "aa"}});
  std::string full = GzipWithAllHeaderFields(archive);
  ASSERT_EQ(full[3], '\x1E');  // extra, name, comment and header check
  const size_t headerEnd = 10 + 2 + 6 + 11 + 9 + 2;
  std::string plain = Gzip(archive);
  struct Case {
    const char* what;
    std::string input;
    std::string error;
  };
  const std::string unusable = "Seek in deflate compressed stream failed.";
  const Case cases[] = {
      {"every optional field", full, "no error"},
      {"method 7", plain.substr(0, 2) + "\x07" + plain.substr(3), unusable},
      {"flag 0x20", plain.substr(0, 3) + "\x20" + plain.substr(4), unusable},
      {"flag 0x80", plain.substr(0, 3) + "\x80" + plain.substr(4), unusable},
      {"signature alone", "\x1F\x8B", unusable},
      {"cut before the flags", "\x1F\x8B\x08", unusable},
      {"cut inside the time", plain.substr(0, 6), unusable},
      {"cut inside the extra field", full.substr(0, 15), unusable},
      {"cut inside the name", full.substr(0, 22), unusable},
      {"cut inside the comment", full.substr(0, 32), unusable},
      {"cut inside the header check", full.substr(0, headerEnd - 1), unusable},
      {"header complete, data missing", full.substr(0, headerEnd), "damaged"},
      {"half a signature", "\x1F", "not a TAR"},  // not gzip: one byte, no header block
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    WriteFile(folder / "input.tgz", c.input);
    std::string expected = c.error == "damaged"
                               ? "Gzip compressed file " + folder / "input.tgz" + " is damaged or incomplete."
                           : c.error == "not a TAR" ? "Input " + folder / "input.tgz" + " is not a TAR or TGZ archive."
                                                    : c.error;
    EXPECT_EQ(ErrorOf([&] { ExtractGZip(folder / "input.tgz", folder / "out/"); }), expected) << c.what;
  }
  ScratchFolder folder;
  WriteFile(folder / "input.tgz", full);
  ExtractGZip(folder / "input.tgz", folder / "out/");
  EXPECT_EQ(TreeListing(folder / "out"), "a.csv=aa\n");
}

TEST(ExtractGZipTest, AWriteTheFileSystemRefusesFails) {
  KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
  ScratchFolder folder;
  std::string input = folder / "input.tgz";
  WriteFile(input, Gzip(WriterArchive({{"small.csv", "s"}, {"big.csv", std::string(400000, 'b')}})));
  std::string error;
  {
    test::FileSizeLimit limit(100000);
    error = ErrorOf([&] { ExtractGZip(input, folder / "out/"); });
  }
  EXPECT_EQ(error, "Stream write error: File too large (" + folder / "out/big.csv)");
  EXPECT_EQ(test::ReadFile(folder / "out/small.csv"), "s");
}

// What the unpacking reads of an input is handed on once, byte for byte,
// and what lies behind what it needs is read for it: the hash of the input
// is the hash of the file.
TEST(ExtractGZipTest, HandsOnEveryByteOfTheInputOnceInOrder) {
  std::string archive = WriterArchive({{"a.csv", std::string(70000, 'a')}, {"b.csv", test::NoiseBytes(5000)}});
  const struct {
    const char* what;
    std::string bytes;
  } inputs[] = {
      {"compressed", Gzip(archive)},
      {"plain, padded behind the end marker", archive + std::string(8192, '\0')},
      {"compressed, bytes behind the member", Gzip(archive) + "trailing bytes"},
      {"empty", ""},
  };
  for (const auto& input : inputs) {
    ScratchFolder folder;
    WriteFile(folder / "input", input.bytes);
    std::string read;
    UnpackOptions options;
    options.read = [&read](std::string_view bytes) { read += bytes; };
    EXPECT_EQ(ErrorOf([&] { ExtractGZip(folder / "input", folder / "out/", options); }), "no error") << input.what;
    EXPECT_TRUE(read == input.bytes) << input.what << ": " << read.size() << " of " << input.bytes.size() << " bytes";
  }
}

}  // namespace
}  // namespace kombiva
