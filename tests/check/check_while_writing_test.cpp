#include <gtest/gtest.h>

#include <string>

#include "archive/stream.h"
#include "base/error.h"
#include "check/check_while_writing.h"
#include "check/findings_text.h"
#include "crafted_total.h"

namespace kombiva {
namespace {

using check::CheckWhileWriting;
using test::CraftedTotal;

std::string JsonOfFileCheck(const std::string& tar) {
  MemoryStream stream(tar);
  return check::FindingsAsJson(check::CheckTotalArchive(stream, "Gesamtdatei.tar").findings);
}

// Larger than the ring between writer and check, with findings of several
// rules (a doubled closing, a receipt without VAT records that agree, an
// unknown BON_ID), records that lie across the ring's end, and an entry
// larger than the ring that the check passes over.
std::string LargeTotal() {
  CraftedTotal total;
  total.files["TSE_0123456789abcdef_20260102.tar"] = std::string(size_t{6} << 20, 'x');
  total.AppendClosingAgain(1);
  total.Replace("transactions.csv", ";1,00;", ";1,50;");
  for (int i = 0; i < 50000; ++i) {
    total.Append("lines.csv", CraftedTotal::Record("lines.csv", 2, {{"BON_ID", "\"" + std::to_string(i % 97) + "\""}}));
  }
  return total.TarBytes();
}

TEST(CheckWhileWritingTest, FindsWhatTheCheckOfTheWrittenFileFindsWhateverThePieces) {
  const std::string tar = LargeTotal();
  ASSERT_GT(tar.size(), size_t{5} << 20);  // the ring holds 4 MiB
  const std::string expected = JsonOfFileCheck(tar);
  ASSERT_NE(expected.find("receipt-unknown"), std::string::npos);
  for (size_t piece : {size_t{1} << 20, size_t{512}, size_t{100003}}) {
    CheckWhileWriting checking("Gesamtdatei.tar");
    for (size_t at = 0; at < tar.size(); at += piece) checking.Write(std::string_view(tar).substr(at, piece));
    checking.Close();
    EXPECT_EQ(check::FindingsAsJson(checking.Result().findings), expected) << "pieces of " << piece;
  }
}

// The writer never waits for a check that has ended, and the check's
// failure is only its own.
TEST(CheckWhileWritingTest, ACheckThatFailsTakesNoMoreBytesAndSaysWhy) {
  CheckWhileWriting checking("Gesamtdatei.tar");
  const std::string notATar(1 << 20, 'x');
  for (int i = 0; i < 20; ++i) checking.Write(notATar);
  checking.Close();
  try {
    checking.Result();
    ADD_FAILURE() << "no failure";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "Gesamtdatei.tar: not a TAR file");
  }
}

TEST(CheckWhileWritingTest, StopsWhenAskedOrWhenTheWritingEndsEarly) {
  const std::string tar = LargeTotal();
  {
    CheckWhileWriting checking("Gesamtdatei.tar");
    checking.Write(std::string_view(tar).substr(0, tar.size() / 2));
  }  // the writing failed: nothing more comes, and nothing waits for it
  CheckWhileWriting checking("Gesamtdatei.tar");
  checking.Write(tar);
  checking.Close();
  int asked = 0;
  EXPECT_THROW(checking.Result([&] { return ++asked == 1; }), check::CheckInterrupted);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace kombiva
