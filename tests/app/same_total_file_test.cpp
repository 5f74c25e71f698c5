#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_under_test.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ReadFile;
using test::RunCommand;
using test::ScratchFolder;
using test::ShellQuote;

constexpr size_t kBlock = 512;

size_t OctalNumber(const std::string& field) {
  size_t value = 0;
  for (char c : field) {
    if (c >= '0' && c <= '7') value = value * 8 + static_cast<size_t>(c - '0');
  }
  return value;
}

// A TAR file with every entry's modification time and the header checksum
// that covers it blanked out.
std::string WithoutTimes(std::string tar) {
  for (size_t at = 0; at + kBlock <= tar.size();) {
    if (tar.compare(at, kBlock, std::string(kBlock, '\0')) == 0) break;
    size_t size = OctalNumber(tar.substr(at + 124, 12));
    tar.replace(at + 136, 20, 20, ' ');  // mtime, then the checksum
    at += kBlock + (size + kBlock - 1) / kBlock * kBlock;
  }
  return tar;
}

std::vector<std::string> ExportsIn(const std::string& folder) {
  std::vector<std::string> inputs;
  for (const auto& entry : platform::ListFolder(folder)) {
    if (entry.name.ends_with(".tgz")) inputs.push_back(folder + entry.name);
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// Merges the inputs with the program under test and with the Linux build
// and compares the two total files.
void ExpectTheLinuxBuildsTotalFile(const std::vector<std::string>& inputs) {
  ScratchFolder scratch;
  std::string theirs = scratch / "under-test.tar", linux = scratch / "linux.tar";
  ASSERT_EQ(test::MergeWith(test::CliCommand(), inputs, theirs), "");
  ASSERT_EQ(test::MergeWith(ShellQuote(test::LinuxCli()), inputs, linux), "");
  std::string expected = WithoutTimes(ReadFile(linux)), got = WithoutTimes(ReadFile(theirs));
  ASSERT_GT(expected.size(), 2 * kBlock);
  auto [differs, ignored] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
  EXPECT_TRUE(got == expected) << "sizes " << got.size() << " and " << expected.size() << ", first difference at byte "
                               << (differs - got.begin());
}

class SameTotalFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::CliIsAnotherBuild()) GTEST_SKIP() << "compares another build (KOMBIVA_CLI) with this Linux one";
  }
};

TEST_F(SameTotalFileTest, SampleExports) { ExpectTheLinuxBuildsTotalFile(ExportsIn(test::SourceFolder() + "examples/")); }

TEST_F(SameTotalFileTest, AYearOfGeneratedExports) {
  auto genExports = test::GenExports();
  if (!genExports) GTEST_SKIP() << "the export generator (../shared/tools/gen-exports) is not there";
  ScratchFolder scratch;
  auto generated = RunCommand("python3 " + ShellQuote(*genExports) + " --days 365 --out " +
                              ShellQuote(scratch / "exports"));
  ASSERT_EQ(generated.exitCode, 0) << generated.output;
  auto inputs = ExportsIn(scratch / "exports/");
  ASSERT_EQ(inputs.size(), 365u);
  ExpectTheLinuxBuildsTotalFile(inputs);
}

// Every fault of the register at once, over every line end and the TSE
// records' other shapes (a longer key, the certificate broken by LF or CR
// alone). One register a set: a second one's TSE records now keep their own
// certificate where they received the other TSE's.
TEST_F(SameTotalFileTest, GeneratedExportsWithEveryFault) {
  auto genExports = test::GenExports();
  if (!genExports) GTEST_SKIP() << "the export generator (../shared/tools/gen-exports) is not there";
  for (const char* options : {"--line-ends mixed --optional-files all --locations-name-every 2",
                              "--line-ends lf --tse-curve p384 --tar-format pax --seed 2"}) {
    SCOPED_TRACE(options);
    ScratchFolder scratch;
    auto generated = RunCommand("python3 " + ShellQuote(*genExports) + " --days 40 --receipts-per-day 12 --quiet" +
                                " --faults all " + options + " --out " + ShellQuote(scratch / "exports"));
    ASSERT_EQ(generated.exitCode, 0) << generated.output;
    auto inputs = ExportsIn(scratch / "exports/");
    ASSERT_EQ(inputs.size(), 40u);
    ExpectTheLinuxBuildsTotalFile(inputs);
  }
}

}  // namespace
}  // namespace kombiva
