#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "archive/create_tar_archive.h"
#include "archive/extract_gzip.h"
#include "archive_test_util.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::HaveCommand;
using test::RunCommand;
using test::ScratchFolder;
using test::ShellQuote;
using test::TreeListing;
using test::WriteFile;

// Python's extraction filter would otherwise warn on newer versions.
constexpr const char* kPythonExtract =
    "import sys, tarfile\n"
    "kw = {'filter': 'fully_trusted'} if hasattr(tarfile, 'fully_trusted_filter') else {}\n"
    "tarfile.open(sys.argv[1]).extractall(sys.argv[2], **kw)\n";
constexpr const char* kPythonList =
    "import sys, tarfile\n"
    "for m in tarfile.open(sys.argv[1]):\n"
    "    print(m.name, m.size, m.mtime, oct(m.mode), m.uid, m.gid, m.type.decode(), repr(m.uname), repr(m.gname))\n";

std::string Python(const std::string& script, const std::vector<std::string>& arguments) {
  std::string command = "python3 -c " + ShellQuote(script);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  auto result = RunCommand(command);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

std::string MissingTools(const std::vector<std::string>& tools) {
  std::string missing;
  for (const std::string& tool : tools) {
    if (!HaveCommand(tool)) missing += " " + tool;
  }
  return missing;
}

// The total file as GNU tar, bsdtar and Python's tarfile see it.
TEST(InteropTest, RealReadersListAndExtractTheTotalFileAsWritten) {
  if (auto missing = MissingTools({"tar", "bsdtar", "python3"}); !missing.empty()) {
    GTEST_SKIP() << "readers missing:" << missing;
  }
  ScratchFolder folder;
  std::string source = folder / "result/";
  platform::CreateFolders(source);
  std::string name100 = std::string(96, 'n') + ".csv";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"index.xml", "x"},           {"lines.csv", std::string(600, 'l')}, {"empty.csv", ""},
      {"block.csv", std::string(512, 'k')}, {"\xC3\x9C" "bersicht.csv", "\xC3\xBC"}, {name100, "n"},
      {"big.csv", std::string(300000, 'b')}};
  for (const auto& [name, data] : files) {
    WriteFile(source + name, data);
    test::SetLastWriteTime(source + name, 1700000000);
  }
  std::string total = folder / "total.tar";
  CreateTarArchive(source, total);

  const std::string names = "big.csv\nblock.csv\nempty.csv\nindex.xml\nlines.csv\n" + name100 +
                            "\n\xC3\x9C" "bersicht.csv\n";
  const std::string sourceTree = TreeListing(source);
  struct Reader {
    std::string tool;
    std::string list;
    std::string extract;  // $ stands for the target folder
  };
  const Reader readers[] = {
      {"GNU tar", "tar -tf " + ShellQuote(total), "tar -xf " + ShellQuote(total) + " -C $"},
      {"bsdtar", "bsdtar -tf " + ShellQuote(total), "bsdtar -xf " + ShellQuote(total) + " -C $"},
      {"python", "python3 -c " + ShellQuote("import sys, tarfile\nfor m in tarfile.open(sys.argv[1]): print(m.name)") +
                     " " + ShellQuote(total),
       "python3 -c " + ShellQuote(kPythonExtract) + " " + ShellQuote(total) + " $"}};
  for (const Reader& reader : readers) {
    auto listed = RunCommand(reader.list);
    EXPECT_EQ(listed.exitCode, 0) << reader.tool;
    EXPECT_EQ(listed.output, names) << reader.tool;
    std::string target = folder / "extracted-" + reader.tool.substr(0, 3);
    platform::CreateFolders(target);
    std::string extract = reader.extract;
    extract.replace(extract.find('$'), 1, ShellQuote(target));
    auto extracted = RunCommand(extract);
    EXPECT_EQ(extracted.exitCode, 0) << reader.tool;
    EXPECT_EQ(extracted.output, "") << reader.tool;  // no warnings either
    EXPECT_EQ(TreeListing(target), sourceTree) << reader.tool;
  }
  std::string details = Python(kPythonList, {total});
  EXPECT_EQ(details.substr(0, details.find('\n')), "big.csv 300000 1700000000 0o100777 0 0 0 '' ''");
}

// Whether the bytes are pax extended header records: "<length> key=value\n"
// each, the length counting the whole record.
bool ArePaxRecords(const std::string& content) {
  size_t position = 0;
  while (position < content.size()) {
    size_t length = 0;
    auto [end, error] = std::from_chars(content.data() + position, content.data() + content.size(), length);
    if (error != std::errc() || *end != ' ' || length == 0 || position + length > content.size()) return false;
    std::string record = content.substr(position, length);
    if (record.back() != '\n' || record.find('=') == std::string::npos) return false;
    position += length;
  }
  return position > 0;
}

// Pax extended headers carry access times; they are shown as a mark once
// they have the form of pax records.
std::string TreeWithPaxMarked(const std::string& folder) {
  return TreeListing(folder, [](const std::string& path, const std::string& content) {
    if (path.find("PaxHeader") == std::string::npos) return content;
    return ArePaxRecords(content) ? std::string("(pax records)") : content;
  });
}

// Archives of other writers, each compressed and plain, unpacked. Their long
// names, ustar prefixes and pax headers come out as the reader sees them:
// a long-name entry is a file named @LongLink holding the name, a prefix is
// dropped, a pax header is a file of its own.
TEST(InteropTest, ArchivesOfOtherWritersUnpackAsTheirHeadersSay) {
  if (auto missing = MissingTools({"tar", "gzip", "python3"}); !missing.empty()) {
    GTEST_SKIP() << "writers missing:" << missing;
  }
  ScratchFolder folder;
  std::string source = folder / "src/";
  const std::string longName = std::string(110, 'l') + ".csv";
  const std::string deepName = "deep/deeper/deepest/" + std::string(90, 'd') + ".csv";
  platform::CreateFolders(source + "sub");
  platform::CreateFolders(source + "deep/deeper/deepest");
  WriteFile(source + "a.csv", "hello");
  WriteFile(source + "sub/b.csv", std::string(700, 'b'));
  WriteFile(source + "\xC3\x9C" "ber.csv", "\xC3\xBC");
  WriteFile(source + longName, "long");
  WriteFile(source + deepName, "deep");

  // Expected lines, sorted by path as TreeListing sorts.
  const std::string aCsv = "a.csv=hello\n";
  const std::string subTree = "sub/\nsub/b.csv=" + std::string(700, 'b') + "\n";
  const std::string umlaut = "\xC3\x9C" "ber.csv=\xC3\xBC\n";
  const std::string deepFolders = "deep/\ndeep/deeper/\ndeep/deeper/deepest/\n";
  const std::string cutDeep = deepName.substr(0, 100) + "=deep\n";  // the name field holds 100 bytes
  const std::string cutLong = longName.substr(0, 100) + "=long\n";
  const std::string lastLongLink = "@LongLink=" + deepName + '\0' + "\n";
  const std::string pax = "=(pax records)\n";
  const std::string gnuPaxHeaders = "PaxHeaders/\nPaxHeaders/a.csv" + pax + "PaxHeaders/" + longName.substr(0, 87) +
                                    pax + "PaxHeaders/sub" + pax + "PaxHeaders/\xC3\x9C" "ber.csv" + pax;
  struct Writer {
    std::string what;
    std::string command;  // $ stands for the archive path
    std::string tree;
  };
  const std::string all = "a.csv sub \xC3\x9C" "ber.csv " + longName + " " + deepName;
  const std::string python =
      "import sys, tarfile\n"
      "with tarfile.open(sys.argv[1], 'w', format=getattr(tarfile, sys.argv[2])) as t:\n"
      "    for name in sys.argv[3:]: t.add(name)\n";
  auto gnuTar = [&](const std::string& format, const std::string& names) {
    return "tar --format=" + format + " -cf $ -C " + ShellQuote(source) + " " + names;
  };
  auto pythonWriter = [&](const std::string& format, const std::string& names) {
    return "cd " + ShellQuote(source) + " && python3 -c " + ShellQuote(python) + " $ " + format + " " + names;
  };
  const Writer writers[] = {
      {"GNU tar, gnu", gnuTar("gnu", all), lastLongLink + aCsv + deepFolders + cutDeep + cutLong + subTree + umlaut},
      {"GNU tar, ustar", gnuTar("ustar", "a.csv sub \xC3\x9C" "ber.csv " + deepName),
       aCsv + deepName.substr(20) + "=deep\n" + subTree + umlaut},  // the prefix deep/deeper/deepest is dropped
      {"GNU tar, pax", gnuTar("pax", all),
       gnuPaxHeaders + aCsv + deepFolders + "deep/deeper/deepest/PaxHeaders/\ndeep/deeper/deepest/PaxHeaders/" +
           std::string(69, 'd') + pax + cutDeep + cutLong + "sub/\nsub/PaxHeaders/\nsub/PaxHeaders/b.csv" + pax +
           "sub/b.csv=" + std::string(700, 'b') + "\n" + umlaut},
      {"GNU tar, v7", gnuTar("v7", "a.csv sub \xC3\x9C" "ber.csv"), aCsv + subTree + umlaut},
      {"Python, gnu", pythonWriter("GNU_FORMAT", all),
       lastLongLink + aCsv + deepFolders + cutDeep + cutLong + subTree + umlaut},
      // The name field of a non-ASCII name holds "?" in its place.
      {"Python, pax", pythonWriter("PAX_FORMAT", all),
       "?ber.csv=\xC3\xBC\n@PaxHeader" + pax + aCsv + deepFolders + cutDeep + cutLong + subTree},
  };
  for (const Writer& writer : writers) {
    std::string archive = folder / "archive.tar";
    std::string command = writer.command;
    command.replace(command.find('$'), 1, ShellQuote(archive));
    auto written = RunCommand(command);
    ASSERT_EQ(written.exitCode, 0) << writer.what << ": " << written.output;
    RunCommand("gzip -c " + ShellQuote(archive) + " > " + ShellQuote(folder / "archive.tgz"));
    for (std::string input : {"archive.tar", "archive.tgz"}) {
      std::string target = folder / "out-" + input + "/";
      ExtractGZip(folder / input, target);
      EXPECT_EQ(TreeWithPaxMarked(target), writer.tree) << writer.what << ", " << input;
      std::filesystem::remove_all(target);
    }
  }
}

}  // namespace
}  // namespace kombiva
