/*
 * Tests that InputStream gives the same bytes and the same damage flag whether it inflates a gzip
 * member piece by piece or all at once, and that it takes the at-once way only where the budget
 * and the member allow it. Inflate reads a stream to its end with a given budget, where 0 means
 * the piecewise way. The other helpers change a member's trailer size or add a header check value,
 * which gives sound and damaged variants of one member. Input that doesn't begin as gzip passes
 * through unchanged, and Crc32 is checked against the gzip trailer and for carrying on across
 * pieces.
 */
#include "archive/input_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/crc32.h"
#include "archive/stream.h"
#include "archive_test_util.h"

namespace kombiva {
namespace {

using namespace std::string_literals;
using test::Gzip;
using test::NoiseBytes;
using test::WriterArchive;

struct Inflated {
  std::string content;
  bool damaged = false;
  bool atOnce = false;
};

// Reads in 3000-byte pieces until Read returns 0, and reads the damage flag and the chosen way
// only once the stream is used up.
Inflated Inflate(const std::string& gzip, size_t atOnceBytes) {
  MemoryStream file(gzip);
  InputStream stream(file, "input.tgz", {}, atOnceBytes);
  Inflated inflated;
  char piece[3000];
  for (size_t got; (got = stream.Read(piece, sizeof piece)) > 0;) inflated.content.append(piece, got);
  inflated.damaged = stream.Damaged();
  inflated.atOnce = stream.InflatedAtOnce();
  return inflated;
}

std::string LittleEndian32(uint32_t value) {
  std::string bytes;
  // Least significant byte first, as gzip stores its numbers: 0x01020304 gives the bytes 04 03 02
  // 01.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
  return bytes;
}

// The member with its trailer's size replaced.
std::string WithAnnouncedSize(std::string gzip, uint32_t size) {
  // A gzip member ends with eight trailer bytes, the CRC-32 and then the content's size modulo
  // 2^32, so this overwrites only the size.
  return gzip.replace(gzip.size() - 4, 4, LittleEndian32(size));
}

// The member with a header check value (the low half of the header's
// CRC-32), plus `wrongBy`.
std::string WithHeaderCheck(const std::string& gzip, uint16_t wrongBy) {
  std::string header = gzip.substr(0, 10);
  // Sets the FHCRC flag in the flags byte at offset 3 of the fixed ten-byte header, so readers
  // expect two check bytes right after the header. The CRC is taken over the header with the flag
  // already set.
  header[3] = static_cast<char>(header[3] | 0x02);
  auto check = static_cast<uint16_t>(Crc32(0, header) + wrongBy);
  return header + LittleEndian32(check).substr(0, 2) + gzip.substr(10);
}

// Both ways give the same bytes and the same damage, whichever is taken:
// only a single sound member that fits into the budget together with its
// content is inflated at once; what lies behind it stays unread unless it
// begins another member.
TEST(InputStreamTest, InflatesAtOnceOnlyASingleSoundMemberThatFitsTheBudget) {
  const std::string content = WriterArchive({{"a.csv", NoiseBytes(3000)}, {"b.csv", std::string(20000, 'b')}});
  const std::string gzip = Gzip(content);
  // The smallest budget for the at-once way counts the compressed and the inflated bytes together,
  // and one byte less must fall back to reading piecewise.
  const size_t exactly = gzip.size() + content.size();
  const auto size = static_cast<uint32_t>(content.size());
  const size_t ample = 1 << 20;
  std::string damagedCrc = gzip;
  // Eight bytes from the end is the first byte of the trailer's CRC-32.
  damagedCrc[damagedCrc.size() - 8] ^= 0x55;
  const struct {
    const char* what;
    std::string gzip;
    size_t budget;
    bool atOnce;
    bool damaged;
    std::string content;  // when not damaged
  } cases[] = {
      {"gzip and content exactly the budget", gzip, exactly, true, false, content},
      {"one byte over the budget", gzip, exactly - 1, false, false, content},
      {"gzip alone over the budget", gzip, gzip.size() - 1, false, false, content},
      {"no budget", gzip, 0, false, false, content},
      {"trailer's size one too small", WithAnnouncedSize(gzip, size - 1), ample, false, true, ""},
      {"trailer's size one too large", WithAnnouncedSize(gzip, size + 1), ample, false, true, ""},
      {"trailer's size beyond the budget", WithAnnouncedSize(gzip, 0xFFFFFFFF), ample, false, true, ""},
      {"trailer's CRC-32 wrong", damagedCrc, ample, false, true, ""},
      {"cut inside the trailer", gzip.substr(0, gzip.size() - 1), ample, false, true, ""},
      {"two members", gzip + Gzip("more"), ample, false, false, content + "more"},
      {"a member and a lone signature byte", gzip + "\x1F", ample, false, false, content},
      {"zeros behind the member", gzip + std::string(512, '\0'), ample, false, false, content},
      {"bytes behind the member that end like a trailer", gzip + "rest" + LittleEndian32(size), ample, true, false,
       content},
      {"a sound header check value", WithHeaderCheck(gzip, 0), ample, false, false, content},
      {"a wrong header check value", WithHeaderCheck(gzip, 1), ample, false, true, ""},
  };
  for (const auto& c : cases) {
    Inflated piecewise = Inflate(c.gzip, 0);
    Inflated chosen = Inflate(c.gzip, c.budget);
    EXPECT_EQ(chosen.atOnce, c.atOnce) << c.what;
    EXPECT_EQ(chosen.damaged, c.damaged) << c.what;
    EXPECT_EQ(piecewise.damaged, c.damaged) << c.what;
    // The two ways must agree even on damaged input, and only sound input is compared with the
    // known content.
    EXPECT_TRUE(chosen.content == piecewise.content) << c.what;
    if (!c.damaged) {
      EXPECT_TRUE(chosen.content == c.content) << c.what;
    }
  }
}

TEST(InputStreamTest, PlainInputIsDeliveredUnchanged) {
  for (size_t budget : {size_t{0}, size_t{1} << 20}) {
    // The gzip signature bytes sit at the end here, not at the start, so the input counts as plain
    // at either budget.
    Inflated plain = Inflate("no gzip \x1F\x8B"s, budget);
    EXPECT_EQ(plain.content, "no gzip \x1F\x8B"s);
    EXPECT_FALSE(plain.atOnce);
  }
}

TEST(Crc32Test, IsGzipsCrc32CarriedOnAcrossPieces) {
  EXPECT_EQ(Crc32(0, ""), 0u);
  EXPECT_EQ(Crc32(0, "123456789"), 0xCBF43926u);  // the check value of CRC-32/ISO-HDLC
  std::string noise = NoiseBytes(100000);
  // Passing the CRC of the first 333 bytes on as the start value for the rest gives the CRC of the
  // whole.
  EXPECT_EQ(Crc32(Crc32(0, noise.substr(0, 333)), noise.substr(333)), Crc32(0, noise));
  std::string gzip = Gzip(noise);
  EXPECT_EQ(LittleEndian32(Crc32(0, noise)), gzip.substr(gzip.size() - 8, 4));
}

}  // namespace
}  // namespace kombiva
