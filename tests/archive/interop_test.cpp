/*
 * Checks the archive code against real TAR readers and writers run through the shell: GNU tar,
 * bsdtar and Python's tarfile. Each test skips itself when one of its tools is missing. The first
 * test packs a folder of edge-case files with CreateTarArchive, then requires every reader to list
 * the same names and extract the same tree without printing anything, and Python to report the
 * expected header fields. The second test lets each tool write its formats, compares the entry
 * walk's listing with tarfile's, and compares what ExtractGZip unpacks from the plain and the
 * compressed archive with tarfile's extraction.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "archive/create_tar_archive.h"
#include "archive/extract_gzip.h"
#include "archive/stream.h"
#include "archive/tar_entry_walk.h"
#include "platform/file.h"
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
// Prints one line per member with name, size, mtime, octal mode, ids, type and quoted owner names,
// which shows the header fields a writer set.
constexpr const char* kPythonList =
    "import sys, tarfile\n"
    "for m in tarfile.open(sys.argv[1]):\n"
    "    print(m.name, m.size, m.mtime, oct(m.mode), m.uid, m.gid, m.type.decode(), repr(m.uname), repr(m.gname))\n";

// A failing script is recorded as a test failure, but its output is still returned, so the
// caller's checks go on.
std::string Python(const std::string& script, const std::vector<std::string>& arguments) {
  std::string command = "python3 -c " + ShellQuote(script);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  auto result = RunCommand(command);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

// Each missing tool is appended after a space, so an empty result means every tool was found.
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
  // 96 letters and .csv make exactly 100 bytes, the full width of the header's name field.
  std::string name100 = std::string(96, 'n') + ".csv";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"index.xml", "x"},           {"lines.csv", std::string(600, 'l')}, {"empty.csv", ""},
      {"block.csv", std::string(512, 'k')}, {"\xC3\x9C" "bersicht.csv", "\xC3\xBC"}, {name100, "n"},
      {"big.csv", std::string(300000, 'b')}};
  for (const auto& [name, data] : files) {
    WriteFile(source + name, data);
    // The modification time is fixed so that the mtime Python reports below is known.
    test::SetLastWriteTime(source + name, 1700000000);
  }
  std::string total = folder / "total.tar";
  CreateTarArchive(source, total);

  // This is the listing every reader must give. It is in byte order of the names, so the name
  // whose first byte is non-ASCII comes last.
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
    // Each folder is named by the tool's first three letters, GNU, bsd or pyt, so each reader
    // extracts into its own folder.
    std::string target = folder / "extracted-" + reader.tool.substr(0, 3);
    platform::CreateFolders(target);
    std::string extract = reader.extract;
    // The placeholder becomes the quoted target, and only its first occurrence is replaced.
    extract.replace(extract.find('$'), 1, ShellQuote(target));
    auto extracted = RunCommand(extract);
    EXPECT_EQ(extracted.exitCode, 0) << reader.tool;
    EXPECT_EQ(extracted.output, "") << reader.tool;  // no warnings either
    EXPECT_EQ(TreeListing(target), sourceTree) << reader.tool;
  }
  std::string details = Python(kPythonList, {total});
  // Only the line for big.csv is checked: 300000 bytes, the fixed mtime, mode 0o100777 (a regular
  // file with all permission bits), owner and group 0 with empty names, and type 0.
  EXPECT_EQ(details.substr(0, details.find('\n')), "big.csv 300000 1700000000 0o100777 0 0 0 '' ''");
}

// Python's tarfile as the reference reader: each member as
// "name|size|type", directories without their trailing "/", the old type
// NUL of a regular file as "0".
constexpr const char* kPythonMembers =
    "import sys, tarfile\n"
    "for m in tarfile.open(sys.argv[1]):\n"
    "    kind = b'0' if m.type == b'\\0' else m.type\n"
    "    sys.stdout.buffer.write(b'%s|%d|%s\\n' % (m.name.encode('utf-8', 'surrogateescape'), m.size, kind))\n";

// The entry walk's listing in the same form.
std::string WalkMembers(const std::string& archive) {
  // Walks the archive file without unpacking it and turns each entry into the same name|size|type
  // line that the tarfile script prints.
  platform::File file(archive, platform::File::Mode::Read);
  FileStream stream(file);
  TarEntryWalk walk(stream, archive);
  TTarDirRec entry;
  std::string members;
  while (walk.Next(entry)) {
    std::string name = entry.Name;
    // Trailing slashes of a folder name are dropped to match tarfile, but at least one character
    // is kept, so a name of / alone stays.
    if (entry.FileType == TFileType::ftDirectory) {
      while (name.size() > 1 && name.back() == '/') name.pop_back();
    }
    members += name + "|" + std::to_string(entry.Size) + "|" + TypeCharacter(entry.FileType) + "\n";
  }
  return members;
}

// Archives of GNU tar, bsdtar and Python's tarfile in their formats, with
// long, non-ASCII and prefix-split names: the entry walk lists what Python's
// tarfile lists, and the unpacking gives the files it extracts, from the
// plain archive and from the compressed one alike.
TEST(InteropTest, ArchivesOfOtherWritersReadAsPythonsTarfileReadsThem) {
  if (auto missing = MissingTools({"tar", "bsdtar", "gzip", "python3"}); !missing.empty()) {
    GTEST_SKIP() << "writers missing:" << missing;
  }
  ScratchFolder folder;
  std::string source = folder / "src/";
  // These 114 bytes exceed the 100 of the name field and have no / to split at, so the name fits
  // no ustar header and appears only in the formats given all.
  const std::string longName = std::string(110, 'l') + ".csv";
  const std::string deepName = "deep/deeper/deepest/" + std::string(90, 'd') + ".csv";  // prefix and name for ustar
  platform::CreateFolders(source + "sub");
  platform::CreateFolders(source + "deep/deeper/deepest");
  WriteFile(source + "a.csv", "hello");
  WriteFile(source + "sub/b.csv", std::string(700, 'b'));
  WriteFile(source + "\xC3\x9C" "ber.csv", "\xC3\xBC");
  WriteFile(source + longName, "long");
  WriteFile(source + deepName, "deep");

  const std::string all = "a.csv sub \xC3\x9C" "ber.csv " + longName + " deep";
  const std::string short100 = "a.csv sub \xC3\x9C" "ber.csv deep";  // what ustar and v7 can hold
  // Writes an archive in the tarfile format named by the second argument and adds the remaining
  // names. tarfile's add takes in folders with their contents.
  const std::string python =
      "import sys, tarfile\n"
      "with tarfile.open(sys.argv[1], 'w', format=getattr(tarfile, sys.argv[2])) as t:\n"
      "    for name in sys.argv[3:]: t.add(name)\n";
  auto gnuTar = [&](const std::string& format, const std::string& names) {
    return "tar --format=" + format + " -cf $ -C " + ShellQuote(source) + " " + names;
  };
  auto bsdtar = [&](const std::string& format, const std::string& names) {
    return "cd " + ShellQuote(source) + " && bsdtar " + format + " -cf $ " + names;
  };
  auto pythonWriter = [&](const std::string& format, const std::string& names) {
    return "cd " + ShellQuote(source) + " && python3 -c " + ShellQuote(python) + " $ " + format + " " + names;
  };
  struct Writer {
    std::string what;
    std::string command;  // $ stands for the archive path
  };
  // v7 also gets no deep, because v7 has no prefix field to split the 114-byte deep path over.
  const Writer writers[] = {
      {"GNU tar, gnu", gnuTar("gnu", all)},
      {"GNU tar, oldgnu", gnuTar("oldgnu", all)},
      {"GNU tar, ustar", gnuTar("ustar", short100)},
      {"GNU tar, pax", gnuTar("pax", all)},
      {"GNU tar, v7", gnuTar("v7", "a.csv sub \xC3\x9C" "ber.csv")},
      {"bsdtar", bsdtar("", all)},
      {"bsdtar, pax", bsdtar("--format=pax", all)},
      {"bsdtar, ustar", bsdtar("--format=ustar", short100)},
      {"bsdtar, gnutar", bsdtar("--format=gnutar", all)},
      {"Python, gnu", pythonWriter("GNU_FORMAT", all)},
      {"Python, ustar", pythonWriter("USTAR_FORMAT", short100)},
      {"Python, pax", pythonWriter("PAX_FORMAT", all)},
  };
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.what);
    std::string archive = folder / "archive.tar";
    std::string command = writer.command;
    // All writers reuse one archive path, and each overwrites the last one's archive.
    command.replace(command.find('$'), 1, ShellQuote(archive));
    auto written = RunCommand(command);
    ASSERT_EQ(written.exitCode, 0) << written.output;
    // The compressed copy lets the same archive be unpacked through gzip as well.
    RunCommand("gzip -c " + ShellQuote(archive) + " > " + ShellQuote(folder / "archive.tgz"));
    std::string members = Python(kPythonMembers, {archive});
    // Without this check, two empty listings would make the comparison below pass.
    EXPECT_NE(members.find("a.csv|5|0\n"), std::string::npos) << members;
    EXPECT_EQ(WalkMembers(archive), members);

    std::string extracted = folder / "python/";
    platform::CreateFolders(extracted);
    Python(kPythonExtract, {archive, extracted});
    // ExtractGZip takes the plain archive as well as the compressed one, and both must give
    // tarfile's tree.
    for (std::string input : {"archive.tar", "archive.tgz"}) {
      std::string target = folder / "out-" + input + "/";
      ExtractGZip(folder / input, target);
      EXPECT_EQ(TreeListing(target), TreeListing(extracted)) << input;
      // The target folders are named by input only, so they are removed before the next writer
      // reuses them.
      std::filesystem::remove_all(target);
    }
    std::filesystem::remove_all(extracted);
  }
}

}  // namespace
}  // namespace kombiva
