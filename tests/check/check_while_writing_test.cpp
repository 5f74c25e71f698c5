#include <gtest/gtest.h>

#include <string>

#include "archive/stream.h"
#include "base/error.h"
#include "check/check_while_writing.h"
#include "check/report/findings_text.h"
#include "crafted_total.h"
#include "platform/replacement_file.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using check::CheckWhileWriting;
using test::CraftedTotal;
using test::ScratchFolder;

std::string Json(const check::CheckResult& result) {
  return check::FindingsAsJson(result.findings, check::DecideVerdict(result.findings, result.summary, {}));
}

std::string JsonOfFileCheck(const std::string& tar) {
  MemoryStream stream(tar);
  return Json(check::CheckTotalArchive(stream, "Gesamtdatei.tar"));
}

// Larger than the pieces the check reads, with findings of several rules (a
// doubled closing, a receipt without VAT records that agree, an unknown
// BON_ID), records that lie across the pieces' edges, and a large entry
// that the check passes over.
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

// Writes `bytes` as the merge writes a total file, `piece` bytes at a time:
// into a file on its way to `target` that is synced and put there once the
// check knows it complete, telling the check as it goes.
void WriteAsTheMergeDoes(CheckWhileWriting& checking, const std::string& target, std::string_view bytes,
                         size_t piece) {
  platform::ReplacementFile file(target);
  checking.ReadFrom(file.ReadingHandle());
  for (size_t at = 0; at < bytes.size(); at += piece) {
    std::string_view next = bytes.substr(at, piece);
    file.file().Write(next.data(), next.size());
    checking.Written(next);
  }
  checking.Close();
  file.file().SyncToDisk();
  file.ReplaceTarget();
}

TEST(CheckWhileWritingTest, FindsWhatTheCheckOfTheWrittenFileFindsWhateverThePieces) {
  ScratchFolder folder;
  const std::string tar = LargeTotal();
  const std::string expected = JsonOfFileCheck(tar);
  ASSERT_NE(expected.find("receipt-unknown"), std::string::npos);
  for (size_t piece : {size_t{1} << 20, size_t{512}, size_t{100003}}) {
    CheckWhileWriting checking("Gesamtdatei.tar");
    WriteAsTheMergeDoes(checking, folder / "Gesamtdatei.tar", tar, piece);
    EXPECT_EQ(Json(checking.Result()), expected) << "pieces of " << piece;
    EXPECT_EQ(test::ReadFile(folder / "Gesamtdatei.tar"), tar);
  }
}

// The writing never waits for the check, and the check's failure is only
// its own: the file holds what was written, which is not a TAR file.
TEST(CheckWhileWritingTest, ACheckThatFailsSaysWhyAndTheWritingGoesOn) {
  ScratchFolder folder;
  CheckWhileWriting checking("Gesamtdatei.tar");
  WriteAsTheMergeDoes(checking, folder / "a.tar", std::string(size_t{20} << 20, 'x'), size_t{1} << 20);
  try {
    checking.Result();
    ADD_FAILURE() << "no failure";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "Gesamtdatei.tar: not a TAR file");
    EXPECT_NE(error.kind(), FailureKind::WrittenFileChanged);
  }
}

// The check reads the file from the disk: when that doesn't hold what was
// written, whatever the check found is not the file's, and it says so.
// The changes are made before the check is told of the bytes, so that it
// reads them changed.
TEST(CheckWhileWritingTest, AFileChangedOnDiskWhileWrittenIsToldAsSuch) {
  ScratchFolder folder;
  const std::string tar = LargeTotal();
  const size_t skipped = tar.find(std::string(1000, 'x'));  // in the entry the check passes over
  ASSERT_NE(skipped, std::string::npos);
  struct Case {
    const char* what;
    size_t changedAt;  // 0 bytes are written here
    std::string_view extra;  // written behind the end
    size_t told;  // of the bytes written, the check is told this many
  };
  const Case cases[] = {
      {"zeroed at its start", 0, "", tar.size()},
      {"a block zeroed where the check skips data", skipped, "", tar.size()},
      {"cut short", tar.size(), "", tar.size() - 1},
      {"written to behind its end", tar.size(), "more", tar.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CheckWhileWriting checking("Gesamtdatei.tar");
    platform::ReplacementFile file(folder / "a.tar");
    checking.ReadFrom(file.ReadingHandle());
    std::string onDisk = tar.substr(0, c.told) + std::string(c.extra);
    if (c.changedAt < tar.size()) onDisk.replace(c.changedAt, 512, std::string(512, '\0'));
    file.file().Write(onDisk.data(), onDisk.size());
    checking.Written(tar);
    checking.Close();
    try {
      checking.Result();
      ADD_FAILURE() << "no failure";
    } catch (const WrittenFileChanged& error) {
      EXPECT_EQ(std::string(error.what()),
                "Gesamtdatei.tar: another program changed the file while Kombiva wrote it; it doesn't hold what "
                "Kombiva wrote");
      EXPECT_EQ(error.subject().file, "Gesamtdatei.tar");
    }
  }
}

TEST(CheckWhileWritingTest, StopsWhenAskedOrWhenTheWritingEndsEarly) {
  ScratchFolder folder;
  const std::string tar = LargeTotal();
  {
    CheckWhileWriting checking("Gesamtdatei.tar");
    platform::ReplacementFile file(folder / "a.tar");
    checking.ReadFrom(file.ReadingHandle());
    std::string_view half = std::string_view(tar).substr(0, tar.size() / 2);
    file.file().Write(half.data(), half.size());
    checking.Written(half);
  }  // the writing failed: nothing more comes, and nothing waits for it
  CheckWhileWriting checking("Gesamtdatei.tar");
  WriteAsTheMergeDoes(checking, folder / "b.tar", tar, size_t{1} << 20);
  int asked = 0;
  EXPECT_THROW(checking.Result([&] { return ++asked == 1; }), check::CheckInterrupted);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace kombiva
