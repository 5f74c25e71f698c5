// The one reading of TAR entries that the unpacking and the check share:
// what real writers put at the edges of the format is honoured or refused,
// never lost without a word.

#include <gtest/gtest.h>

#include <string>

#include "archive/stream.h"
#include "archive/tar_entry_walk.h"
#include "archive_test_util.h"

namespace kombiva {
namespace {

using test::Base256Header;
using test::DataBlocks;
using test::EndMarker;
using test::GnuLongNameEntry;
using test::HeaderBlock;
using test::PaxHeaderEntry;
using test::PaxRecord;
using test::UstarHeader;
using test::WalkListing;
using test::WithBlockChecksum;

// Builds a regular-file entry from a type '0' header and the data's blocks, so an entry with one
// byte of data spans 1024 bytes.
std::string File(const std::string& name, const std::string& data) {
  return HeaderBlock(name, '0', static_cast<int64_t>(data.size())) + DataBlocks(data);
}

// Builds the message of a damage failure as the walk reports it for an input named in.tar.
std::string Failed(const std::string& what) { return "failed: TAR archive in.tar is damaged: " + what + "."; }

// A pax record is its total length in decimal, a space, key=value and a newline. The length counts
// every byte, so 99 for a 14-byte record is malformed, and so is a missing newline, a missing key
// or a size that is no number.
TEST(TarEntryWalkTest, EachEdgeOfTheFormatIsHonouredOrRefused) {
  const std::string longName = std::string(150, 'n') + "/lines.csv";
  // One byte more than kLargestExtension, the most the walk accepts for a long name or pax header,
  // so the failure is reported at byte 0, where that header starts.
  const std::string bigLongName(TarEntryWalk::kLargestExtension + 1, 'n');
  struct Case {
    const char* what;
    std::string archive;
    std::string listing;
  };
  // Each listing holds one line per entry, name|size|type|link target|data, followed by how the
  // walk ended. A failure's offset is where the offending header starts: File("a", "1") is a
  // 512-byte header plus one 512-byte data block, so the next header sits at byte 1024. Byte 148
  // begins the header's checksum field, so changing it breaks entry b's check. Byte 345 begins the
  // area ustar uses for the path prefix, and in an old GNU header that area must not join the
  // name.
  const Case cases[] = {
      // Long names and pax headers apply to the entry that follows.
      {"GNU long name", GnuLongNameEntry('L', longName) + File(longName.substr(0, 100), "l") + EndMarker(),
       longName + "|1|0||l\nend marker"},
      {"GNU long link name",
       GnuLongNameEntry('K', longName) + HeaderBlock("link", '2', 0) + EndMarker(), "link|0|2|" + longName + "|\nend marker"},
      {"several long names: the last wins",
       GnuLongNameEntry('L', "first.csv") + GnuLongNameEntry('L', "second.csv") + File("x", "d") + EndMarker(),
       "second.csv|1|0||d\nend marker"},
      {"a pax path over a decoy name",
       PaxHeaderEntry(PaxRecord("path", "lines.csv")) + File("zz_decoy.csv", "data") + EndMarker(),
       "lines.csv|4|0||data\nend marker"},
      {"pax path, linkpath and size; other keys passed over",
       PaxHeaderEntry(PaxRecord("mtime", "1.5") + PaxRecord("path", "a.csv") + PaxRecord("size", "3") +
                      PaxRecord("uname", "x")) +
           File("a", "") + DataBlocks("abc") +
           PaxHeaderEntry(PaxRecord("linkpath", longName)) + HeaderBlock("l", '1', 0) + EndMarker(),
       "a.csv|3|0||abc\nl|0|1|" + longName + "|\nend marker"},
      {"a pax path after a long name wins, and one only for the next entry",
       GnuLongNameEntry('L', "long.csv") + PaxHeaderEntry(PaxRecord("path", "pax.csv")) + File("a", "1") +
           File("b", "2") + EndMarker(),
       "pax.csv|1|0||1\nb|1|0||2\nend marker"},
      {"a global pax header is passed over",
       PaxHeaderEntry(PaxRecord("path", "global.csv"), 'g') + File("a.csv", "1") + EndMarker(),
       "a.csv|1|0||1\nend marker"},
      {"a long name larger than 1 MiB", GnuLongNameEntry('L', bigLongName) + File("a", "1") + EndMarker(),
       Failed("a long name or pax header larger than 1 MiB at byte 0")},
      {"a pax record with a wrong length", PaxHeaderEntry("99 path=a.csv\n") + File("a", "1") + EndMarker(),
       Failed("a malformed pax record in the header at byte 0")},
      {"a pax record without its newline", PaxHeaderEntry("13 path=a.csv ") + File("a", "1") + EndMarker(),
       Failed("a malformed pax record in the header at byte 0")},
      {"a pax record without a key", PaxHeaderEntry("9 a.csvx\n") + File("a", "1") + EndMarker(),
       Failed("a malformed pax record in the header at byte 0")},
      {"a pax size that is no number", PaxHeaderEntry(PaxRecord("size", "12k")) + File("a", "1") + EndMarker(),
       Failed("a malformed pax record in the header at byte 0")},
      {"a long name with no entry after it", File("a", "1") + GnuLongNameEntry('L', "b.csv") + EndMarker(),
       "a|1|0||1\n" + Failed("a long name or pax header with no entry after it at byte 1024")},
      {"a pax header with no entry after it, at the data's end",
       File("a", "1") + PaxHeaderEntry(PaxRecord("path", "b.csv")),
       "a|1|0||1\n" + Failed("a long name or pax header with no entry after it at byte 1024")},
      // A POSIX ustar path comes with its prefix; old GNU headers have none.
      {"a ustar prefix", UstarHeader("old_folder", "lines.csv", 1) + DataBlocks("o") + EndMarker(),
       "old_folder/lines.csv|1|0||o\nend marker"},
      {"bytes behind 345 of an old GNU header",
       WithBlockChecksum(HeaderBlock("lines.csv", '0', 1).replace(345, 12, "14524770400 ")) + DataBlocks("g") +
           EndMarker(),
       "lines.csv|1|0||g\nend marker"},
      // Only an all-zero block ends the walk.
      {"a header without a name", File("a", "1") + HeaderBlock("", '0', 0) + File("b", "2") + EndMarker(),
       "a|1|0||1\n" + Failed("a header without a name at byte 1024")},
      {"a block beginning with a zero byte",
       File("a", "1") + std::string(1, '\0') + std::string(511, 'z') + File("b", "2") + EndMarker(),
       "a|1|0||1\n" + Failed("a block that is neither a header nor the end marker at byte 1024")},
      {"a single zero block", File("a", "1") + std::string(512, '\0'), "a|1|0||1\nend marker"},
      // What lies behind the end marker is told.
      {"zeros behind the end marker", File("a", "1") + EndMarker() + std::string(9216, '\0'), "a|1|0||1\nend marker"},
      {"data behind the end marker", File("a", "1") + EndMarker() + "trailing bytes",
       "a|1|0||1\nend marker, data behind it"},
      {"another archive behind the end marker", File("a", "1") + EndMarker() + File("b", "2") + EndMarker(),
       "a|1|0||1\nend marker, headers behind it"},
      {"no end marker", File("a", "1"), "a|1|0||1\nend of data"},
      // Sparse files can't be unpacked as they stand.
      {"a GNU sparse file", File("a", "1") + HeaderBlock("sparse.csv", 'S', 1) + DataBlocks("s") + EndMarker(),
       "a|1|0||1\nfailed: TAR archive in.tar holds the sparse file \"sparse.csv\", which Kombiva does not unpack."},
      {"a pax sparse file",
       PaxHeaderEntry(PaxRecord("GNU.sparse.major", "1") + PaxRecord("GNU.sparse.name", "real.csv")) +
           File("GNUSparseFile.1/real.csv", "s") + EndMarker(),
       "failed: TAR archive in.tar holds the sparse file \"real.csv\", which Kombiva does not unpack."},
      // Sizes of 8 GiB and more are written in base 256.
      {"a base-256 size", Base256Header("big.csv", 600) + DataBlocks(std::string(600, 'b')) + File("c", "1") + EndMarker(),
       "big.csv|600|0||" + std::string(600, 'b') + "\nc|1|0||1\nend marker"},
      {"a checksum that doesn't match", File("a", "1") + File("b", "2").replace(148, 1, "9") + EndMarker(),
       "a|1|0||1\nfailed: TAR archive in.tar is damaged: the header of entry \"b\" does not match its checksum."},
      {"no archive at all", std::string(600, 'x'), "not an archive"},
      {"nothing", "", "empty"},
  };
  // Each case's archive is walked on its own, and its description appears only when the listing
  // differs.
  for (const Case& c : cases) EXPECT_EQ(WalkListing(c.archive), c.listing) << c.what;
}

// A failure while reading an entry's data names the entry, however its
// size was written.
TEST(TarEntryWalkTest, DataThatEndsEarlyFailsNamingTheEntry) {
  // 9 << 30 is 9 GiB, too large for the octal size field and so written in base 256. Both headers
  // claim more data than the 13 bytes that follow, which must give the same failure.
  for (const std::string& header : {Base256Header("big.csv", int64_t{9} << 30), HeaderBlock("big.csv", '0', 5000)}) {
    MemoryStream stream(header + DataBlocks("only a little"));
    TarEntryWalk walk(stream, "in.tar");
    TTarDirRec entry;
    // The header alone reads fine, and the shortfall shows only once the data is read.
    ASSERT_TRUE(walk.Next(entry));
    EXPECT_EQ(entry.Name, "big.csv");
    try {
      // An empty memory stream receives the entry's data.
      MemoryStream data;
      walk.ReadData(data);
      ADD_FAILURE() << "read data that isn't there";
    } catch (const DataEnded& failure) {
      EXPECT_STREQ(failure.what(), "Stream read error");
      EXPECT_EQ(failure.subject().file, "in.tar");
      EXPECT_EQ(failure.subject().entry, "big.csv");
    }
  }
}

}  // namespace
}  // namespace kombiva
