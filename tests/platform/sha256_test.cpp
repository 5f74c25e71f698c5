// SHA-256 from the system against the published test vectors (FIPS 180-2),
// whole and handed in pieces of every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sha256.h"

namespace kombiva::platform {
namespace {

struct Vector {
  std::string message;
  std::string digest;
};

const std::string kTwoBlocks =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
    "nopqrstu";
const std::string kTwoBlocksDigest = "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1";
const std::string kMillionA(1000000, 'a');
const std::string kMillionADigest = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

TEST(Sha256Test, PublishedVectors) {
  const std::vector<Vector> vectors = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 448 bits: the length no longer fits the first block
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {kTwoBlocks, kTwoBlocksDigest},
      {kMillionA, kMillionADigest},
  };
  Sha256 hash;  // one hasher for all: each Finish begins afresh
  for (const Vector& vector : vectors) {
    hash.Update(vector.message);
    EXPECT_EQ(HexText(hash.Finish()), vector.digest) << vector.message.size() << " bytes";
  }
}

// Cut at every place, with an empty piece between, the digest stays.
TEST(Sha256Test, TwoPiecesCutAnywhere) {
  for (size_t cut = 0; cut <= kTwoBlocks.size(); ++cut) {
    Sha256 hash;
    hash.Update(kTwoBlocks.substr(0, cut));
    hash.Update(nullptr, 0);
    hash.Update(kTwoBlocks.substr(cut));
    EXPECT_EQ(HexText(hash.Finish()), kTwoBlocksDigest) << cut;
  }
}

// Pieces of 1 to 200 bytes in turn, so that they begin and end at every
// place of a 64-byte block.
TEST(Sha256Test, PiecesOfEverySize) {
  Sha256 hash;
  size_t at = 0;
  for (size_t size = 1; at < kMillionA.size(); size = size % 200 + 1) {
    const size_t piece = std::min(size, kMillionA.size() - at);
    hash.Update(kMillionA.data() + at, piece);
    at += piece;
  }
  EXPECT_EQ(HexText(hash.Finish()), kMillionADigest);
}

}  // namespace
}  // namespace kombiva::platform
