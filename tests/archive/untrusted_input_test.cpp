// Inputs as a hostile or an unlucky user gives them: nothing may be lost
// without a word, and nothing may land outside the target folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "archive/extract_gzip.h"
#include "archive/held_unpack_target.h"
#include "archive/stream.h"
#include "archive/tar_header.h"
#include "archive/tar_unpacking.h"
#include "archive_test_util.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::DataBlocks;
using test::EndMarker;
using test::ErrorOf;
using test::Gzip;
using test::HeaderBlock;
using test::ScratchFolder;
using test::TreeListing;
using test::WriteFile;
using test::WriterArchive;

// The target folder's files, or "" when it wasn't even created.
std::string Listing(const std::string& folder) {
  return platform::FolderExists(folder) ? TreeListing(folder) : "";
}

std::string NotATar(const std::string& input) { return "Input " + input + " is not a TAR or TGZ archive."; }

// Writes the bytes to a file named input, unpacks it into out/ and returns the error text, which
// is "no error" on success.
std::string Unpack(const ScratchFolder& folder, const std::string& bytes, const UnpackOptions& options = {}) {
  WriteFile(folder / "input", bytes);
  return ErrorOf([&] { ExtractGZip(folder / "input", folder / "out/", options); });
}

TEST(UntrustedInputTest, InputsThatAreNoTarArchiveFailNamingThem) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case is refused before out is created. The last is one 512-byte block that starts with a
  // NUL but holds text after it, and it is not taken for an archive.
  const Case cases[] = {
      {"a text file", std::string(2000, 'x') + "\r\nNo archive here.\r\n"},
      {"a short text file", "Kasse;Datum\r\n"},
      {"a ZIP file", std::string("PK\x03\x04\x14\x00\x00\x00", 8) + std::string(600, 'z')},
      {"a compressed text file", Gzip(std::string(3000, 't'))},
      {"a block of zeros, then text", std::string(1, '\0') + std::string(511, 'y')},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    EXPECT_EQ(Unpack(folder, c.bytes), NotATar(folder / "input")) << c.what;
    EXPECT_EQ(Listing(folder / "out"), "") << c.what;
  }
  // Empty inputs, and an archive holding nothing but its end marker, pass.
  for (const std::string& empty : {std::string(), Gzip(""), EndMarker(), Gzip(EndMarker())}) {
    ScratchFolder folder;
    EXPECT_EQ(Unpack(folder, empty), "no error");
  }
}

// The size field of the second header lost a digit: without the check its
// data would be cut short in the middle of a record.
TEST(UntrustedInputTest, AHeaderThatDoesNotMatchItsChecksumFailsNamingInputAndEntry) {
  std::string archive = WriterArchive({{"a.csv", "aa"}, {"lines.csv", std::string(1500, 'l')}});
  // lines.csv's header starts at 1024, and its size field at offset 124 holds '       2734 ' for
  // 1500. Index 9 is the 3, so a space there makes the field read as 027, 23 bytes.
  archive[1024 + 124 + 9] = ' ';
  for (bool compressed : {false, true}) {
    ScratchFolder folder;
    EXPECT_EQ(Unpack(folder, compressed ? Gzip(archive) : archive),
              "TAR archive " + folder / "input" + " is damaged: the header of entry \"lines.csv\" does not match its checksum.");
    // a.csv comes first, so it is already unpacked when the damaged header is met.
    EXPECT_EQ(Listing(folder / "out"), "a.csv=aa\n");
  }
}

// Whole-block sums as GNU tar takes them: a POSIX prefix field counts, and
// old writers summed signed bytes.
TEST(UntrustedInputTest, ChecksumsOverTheWholeBlockInBothFormsAreAccepted) {
  // Blanks the checksum field, sums all 512 bytes as signed or unsigned chars, and stores six
  // octal digits and a NUL, leaving the eighth byte a space.
  auto withChecksum = [](std::string block, bool signedSum) {
    std::fill(block.begin() + 148, block.begin() + 156, ' ');
    int64_t sum = 0;
    for (char c : block) sum += signedSum ? static_cast<signed char>(c) : static_cast<unsigned char>(c);
    std::string digits = std::to_string(0);
    char field[8];
    std::snprintf(field, sizeof field, "%06o", static_cast<unsigned>(sum));
    std::copy(field, field + 7, block.begin() + 148);
    return block;
  };
  // The prefix bytes only change the sum; the expected listing places the file at the top level as
  // b.csv.
  std::string prefixed = HeaderBlock("b.csv", '0', 1);
  std::string prefix = "sub";
  std::copy(prefix.begin(), prefix.end(), prefixed.begin() + 345);
  // Bytes above 0x7F in the name make the signed and unsigned sums differ, so this header passes
  // only if the signed form is accepted.
  std::string highBytes = HeaderBlock("\xC3\x9C" "ber.csv", '0', 1);
  std::string archive = withChecksum(prefixed, false) + DataBlocks("b") + withChecksum(highBytes, true) +
                        DataBlocks("u") + EndMarker();
  ScratchFolder folder;
  EXPECT_EQ(Unpack(folder, archive), "no error");
  EXPECT_EQ(Listing(folder / "out"), "b.csv=b\n\xC3\x9C" "ber.csv=u\n");
}

TEST(UntrustedInputTest, ASkippedEntryRunningPastTheEndFailsLikeACut) {
  for (std::string skipped : {"../x.csv", "folder/"}) {
    // Cutting the writer's archive at 1024 keeps a.csv without its end marker. The next header
    // claims 5000 bytes, but only one data block follows.
    std::string archive = WriterArchive({{"a.csv", "aa"}}).substr(0, 1024) + HeaderBlock(skipped, '0', 5000) +
                          DataBlocks("only a little");
    for (bool compressed : {false, true}) {
      ScratchFolder folder;
      EXPECT_EQ(Unpack(folder, compressed ? Gzip(archive) : archive), "Stream read error") << skipped;
      // The parent-named entry creates nothing and the folder entry creates its folder; skipping
      // the data behind either still fails at the end of the stream.
      EXPECT_EQ(Listing(folder / "out"), skipped == "folder/" ? "a.csv=aa\nfolder/\n" : "a.csv=aa\n");
    }
  }
}

// The limits scaled down: 1 MiB and 100 times the compressed size.
TEST(UntrustedInputTest, ADecompressionBombFailsAsItCrossesTheLine) {
  UnpackOptions options;
  // Lowering the minimum to 1 MiB lets 3 MiB of zeros, which compress far better than 100 to 1,
  // cross both lines.
  options.limits.minimumBytes = int64_t{1} << 20;
  std::string bomb = Gzip(WriterArchive({{"zeros.csv", std::string(3 << 20, '\0')}}));
  ScratchFolder folder;
  EXPECT_EQ(Unpack(folder, bomb, options),
            "Gzip compressed file " + folder / "input" +
                " unpacks to more than 1 GiB and more than 100 times its own size; it is no daily export.");
  // Unpacking stops at the line, so no more than 1 MiB of the file is written.
  EXPECT_LE(test::ReadFile(folder / "out/zeros.csv").size(), size_t{1} << 20);

  // Large but compressing little, as a TSE's own TAR file does: it passes.
  ScratchFolder real;
  // Noise bytes from seed 7 compress little, so the ratio stays under 100 even above the minimum.
  std::string noise = test::NoiseBytes(3 << 20, 7);
  EXPECT_EQ(Unpack(real, Gzip(WriterArchive({{"tse.tar", noise}})), options), "no error");
  EXPECT_EQ(test::ReadFile(real / "out/tse.tar"), noise);
  // Under the minimum, however well it compresses.
  ScratchFolder small;
  EXPECT_EQ(Unpack(small, Gzip(WriterArchive({{"zeros.csv", std::string(1 << 19, '\0')}})), options), "no error");
}

#ifndef _WIN32  // needs POSIX links or FIFOs
TEST(UntrustedInputTest, InputsThatAreNoRegularFilesAreRefusedAtOnce) {
  ScratchFolder folder;
  ASSERT_EQ(::mkfifo((folder / "fifo.tgz").c_str(), 0600), 0);
  // A FIFO, two devices and a folder each fail with the same text, and out is never created.
  for (std::string input : {folder / "fifo.tgz", std::string("/dev/null"), std::string("/dev/zero"), folder.path()}) {
    EXPECT_EQ(ErrorOf([&] { ExtractGZip(input, folder / "out/"); }),
              "Input " + input + " is not a regular file (a folder, a device or a pipe).");
  }
  EXPECT_FALSE(platform::FolderExists(folder / "out"));
}
#endif

// Every name the unpacking meets lands below the target folder or nowhere.
TEST(UntrustedInputTest, HostileNamesCreateNothingOutsideTheTargetFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the expected listings and texts are POSIX's; drive names and their colons behave otherwise on Windows";
#endif
  struct Case {
    const char* what;
    std::string archive;
    std::string listing;  // of the target folder
    std::string error;
  };
  // Builds a type 0 entry from its name and data, padded to whole blocks.
  auto file = [](const std::string& name, const std::string& data) { return HeaderBlock(name, '0', static_cast<int64_t>(data.size())) + DataBlocks(data); };
  const Case cases[] = {
      {"parent forms", file("../x", "1") + file("a/../../x", "2") + file("..\\x", "3") + file("a/..", "4") +
                           file("..", "5") + file("ok", "6") + EndMarker(),
       "ok=6\n", "no error"},
      {"absolute and drive names", file("/abs", "1") + file("\\back", "2") + file("C:\\drive", "3") + file("C:rel", "4") + EndMarker(),
       "abs=1\nback=2\n", "no error"},
      {"a NUL in a name", file(std::string("nu\0../../x", 10), "1") + EndMarker(), "nu=1\n", "no error"},
      {"a symbolic link, then an entry through it", HeaderBlock("link", '2', 0) + file("link/x", "1") + EndMarker(),
       "link=\n", "Unable to create file \"OUT/link/x\": Not a directory"},
      {"a hard link", HeaderBlock("hard", '1', 0) + file("hard", "1") + EndMarker(), "hard=1\n", "no error"},
      {"a folder, then a file of its name", HeaderBlock("d/", '5', 0) + file("d", "1") + EndMarker(), "d/\n",
       "Unable to create file \"OUT/d\": Is a directory"},
      {"a file, then a folder of its name", file("f", "1") + HeaderBlock("f/", '5', 0) + file("f/x", "2") + EndMarker(),
       "f=1\n", "Unable to create file \"OUT/f/x\": Not a directory"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    std::string error = Unpack(folder, c.archive);
    std::string shownOut = folder / "out/";
    std::string expected = c.error;
    // The expected texts write OUT/ for the target path, which differs for each scratch folder.
    if (auto at = expected.find("OUT/"); at != std::string::npos) expected.replace(at, 4, shownOut);
    EXPECT_EQ(error, expected) << c.what;
    EXPECT_EQ(Listing(folder / "out"), c.listing) << c.what;
    // The scratch folder must hold only input and out, so nothing was written beside them.
    EXPECT_EQ(platform::ListFolder(folder.path()).size(), 2u) << c.what;  // input and out, nothing beside them
  }
}

// Names that Windows refuses, or takes for a device, are skipped on every
// system, held in memory or unpacked into the folder alike; nothing is
// created for them, and the entries beside them are unpacked.
TEST(UntrustedInputTest, NamesThatWindowsRefusesAreSkippedOnEverySystem) {
  const std::vector<std::string> refused = {
      "CON", "con.txt", "sub/PRN.csv", "Aux", "NUL.tar.gz", "CONIN$", "conout$.csv", "COM0", "com9.csv", "LPT1",
      "COM\xC2\xB9", "lpt\xC2\xB3.txt", "con .txt", "ends.", "ends ", "dir./x.csv", "a<b", "a>b", "a:b", "a\"b",
      "a|b", "a?b", "a*b", "ctrl\x01", "ctrl\x1F", "\\\\?\\C:\\x.csv", "\\\\.\\COM1"};
  // Names that only begin with a device stem, carry it as an extension, or use COM10 are kept.
  const std::string kept[] = {"CONSOLE.csv", "COM10.csv", "LPT.csv", "aux_file.csv", "x.con", "nul_x", "sub/a.csv"};
  std::string archive;
  for (const std::string& name : refused) archive += HeaderBlock(name, '0', 1) + DataBlocks("r");
  for (const std::string& name : kept) archive += HeaderBlock(name, '0', 1) + DataBlocks("k");
  archive += EndMarker();
  // The two budgets cover files held in memory and files unpacked into the folder; both must skip
  // the same names.
  for (size_t budget : {size_t{0}, size_t{1} << 20}) {
    SCOPED_TRACE(budget);
    ScratchFolder folder;
    WriteFile(folder / "input", archive);
    std::string memory;
    HeldUnpackTarget target(folder / "out/", memory, budget);
    UnpackOptions options;
    size_t skipped = 0;
    options.observer.entryDone = [&](const UnpackedEntry& entry) {
      if (entry.outcome == EntryOutcome::SkippedWindowsName) ++skipped;
    };
    ExtractGZip(folder / "input", target, options);
    EXPECT_EQ(skipped, refused.size());
    // Held files are written to the folder here so that both budgets are checked by the same
    // listing.
    for (const auto& file : target.Held()) WriteFile(folder / "out/" + std::string(file.name), std::string(file.content));
    EXPECT_EQ(TreeListing(folder / "out"), "COM10.csv=k\nCONSOLE.csv=k\nLPT.csv=k\naux_file.csv=k\nnul_x=k\nsub/\n"
                                           "sub/a.csv=k\nx.con=k\n");
  }
}

// The layout of an archive: where each entry's header, data and padding lie.
struct Layout {
  struct Entry {
    std::string name, data;
    // Offset of the entry's header in the archive.
    size_t header;
  };
  std::vector<Entry> entries;
  size_t end;  // where the end marker begins
};

Layout LayoutOf(const std::vector<test::ArchiveFile>& entries) {
  Layout layout;
  size_t at = 0;
  for (const auto& entry : entries) {
    layout.entries.push_back({entry.name, entry.data, at});
    // Each entry takes its header plus whole data blocks. For the test's entries the headers lie
    // at 0, 1024, 2560 and 3072, and the end marker begins at 5120.
    at += 512 + static_cast<size_t>(Records(static_cast<int64_t>(entry.data.size()))) * 512;
  }
  layout.end = at;
  return layout;
}

// What unpacking an archive cut at `cut` must give: the error and the files.
std::pair<std::string, std::string> ExpectedForCut(const Layout& layout, size_t cut, const std::string& input) {
  // A cut inside the first block leaves no full header, so the input is not taken for a TAR; a cut
  // at 0 is an empty input and passes.
  if (cut > 0 && cut < 512) return {NotATar(input), ""};
  std::string listing;
  for (const auto& entry : layout.entries) {
    size_t dataStart = entry.header + 512;
    if (cut < dataStart) break;  // the header is cut: the walk ends quietly
    // A cut at 3000 falls in c.csv's header (2560 to 3072) and lists a.csv and b.csv. c.csv's data
    // is empty, so every cut from 3072 on lists it. A cut after d.csv's data ends at 4884 but
    // inside its padding, as at 5000, counts d.csv as complete.
    if (cut < dataStart + entry.data.size()) {
      // Inside the data: complete pieces of 128 KiB stay, then the failure.
      size_t kept = (cut - dataStart) / 131072 * 131072;
      return {"Stream read error", listing + entry.name + "=" + entry.data.substr(0, kept) + "\n"};
    }
    listing += entry.name + "=" + entry.data + "\n";
  }
  return {"no error", listing};
}

TEST(UntrustedInputTest, ACutAnywhereGivesTheOutcomeOfItsPosition) {
  std::vector<test::ArchiveFile> entries = {{"a.csv", "first;line\r\n"}, {"b.csv", std::string(1024, 'b')},
                                         {"c.csv", ""}, {"d.csv", std::string(1300, 'd')}};
  std::string archive = WriterArchive(entries);
  Layout layout = LayoutOf(entries);
  std::vector<size_t> cuts;
  for (size_t cut = 0; cut <= archive.size(); cut += 512) cuts.push_back(cut);
  // Odd offsets land inside headers, data and padding, not only on block boundaries.
  for (size_t odd : {1u, 100u, 511u, 513u, 600u, 1030u, 1535u, 2049u, 3000u, 4000u, 4100u, 5000u}) cuts.push_back(odd);
  for (size_t cut : cuts) {
    for (bool compressed : {false, true}) {
      ScratchFolder folder;
      std::string part = archive.substr(0, cut);
      std::string error = Unpack(folder, compressed ? Gzip(part) : part);
      auto [expectedError, expectedListing] = ExpectedForCut(layout, cut, folder / "input");
      EXPECT_EQ(error, expectedError) << cut << " " << compressed;
      EXPECT_EQ(Listing(folder / "out"), expectedListing) << cut << " " << compressed;
    }
  }
  // The compressed stream itself cut short never passes for complete.
  std::string gzip = Gzip(archive);
  // Cuts every 7 bytes from byte 10 up to the last byte; none may succeed.
  for (size_t cut = 10; cut < gzip.size(); cut += 7) {
    ScratchFolder folder;
    EXPECT_NE(Unpack(folder, gzip.substr(0, cut)), "no error") << cut;
  }
}

TEST(UntrustedInputTest, TheObserverHearsOfEveryEntryAndTheEnd) {
  std::string archive = HeaderBlock("../x", '0', 1) + DataBlocks("x") + HeaderBlock("d/", '5', 0) +
                        HeaderBlock("a.csv", '0', 1) + DataBlocks("a");
  std::string heard;
  UnpackOptions options;
  options.observer.entryDone = [&](const UnpackedEntry& entry) {
    // Reports each entry's name in the archive, the path it maps to and its outcome as a number.
    heard += entry.record.Name + ">" + entry.path + ":" + std::to_string(static_cast<int>(entry.outcome)) + " ";
  };
  options.observer.archiveEnded = [&](ArchiveEnd end, BehindEnd behind) {
    heard += "end:" + std::to_string(static_cast<int>(end)) + "/" + std::to_string(static_cast<int>(behind));
  };
  ScratchFolder folder;
  EXPECT_EQ(Unpack(folder, archive, options), "no error");
  // ../x maps to x with an outcome of its own, and the folder d/ maps to d. The walk ends with the
  // stream, reported as end 2 with 0 for what lies behind.
  EXPECT_EQ(heard, "../x>x:2 d/>d:1 a.csv>a.csv:0 end:2/0");
  heard.clear();
  ScratchFolder again;
  // With an end marker the end is reported as 1. The header behind it is reported as 2 and is not
  // heard as an entry.
  EXPECT_EQ(Unpack(again, archive + EndMarker() + HeaderBlock(".//b.csv", '0', 0) + EndMarker(), options), "no error");
  EXPECT_EQ(heard, "../x>x:2 d/>d:1 a.csv>a.csv:0 end:1/2");
}

}  // namespace
}  // namespace kombiva
