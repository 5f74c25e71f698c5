/*
 * Tests LineFile, which reads lines from a file or from bytes held in memory through a buffer of a
 * chosen size, and writes each line followed by CR LF. Reading takes CR LF, a lone CR and a lone
 * LF as line ends and stops at a Ctrl-Z. The cases run at buffer sizes down to one byte, so line
 * ends split across refills are covered too. Failures come as InOutError carrying a run-time code,
 * its text, the path and a FailureKind; the mapping from system numbers to codes and the text for
 * each code are checked on their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "merge/errors.h"
#include "merge/line_file.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

std::vector<std::string> ReadAllLines(const std::string& path, size_t bufferSize) {
  // Reads until AtEnd, then checks that one more read does no harm before closing.
  LineFile file(bufferSize);
  file.OpenRead(path);
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.push_back(file.ReadLine());
  // Past the end, reading gives the empty text and is no failure.
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_TRUE(file.AtEnd());
  file.Close();
  return lines;
}

std::string HighBytesLine() {
  std::string line;
  // Cycles through the bytes 0x80 to 0xFF, so no CR, LF or Ctrl-Z can occur by chance.
  for (int i = 0; i < 1000; ++i) line.push_back(static_cast<char>(0x80 + i % 0x80));
  // A zero byte in the middle shows that lines are not cut at it.
  line[500] = '\0';
  return line;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

// CR LF is one end only in that order, so LF CR and CR CR LF each give an empty line between. A
// final CR or line end adds no empty line, a Ctrl-Z ends the content even in the middle of a line,
// and a byte-order mark stays in the line.
const std::vector<LineCase> kLineCases = {
    {"crlf, last line without end", "A\r\nB", {"A", "B"}},
    {"empty line at the end", "A\r\nB\r\n\r\n", {"A", "B", ""}},
    {"lone cr", "A\rB", {"A", "B"}},
    {"lone lf", "A\nB\n", {"A", "B"}},
    {"lf cr is two ends", "A\n\rB", {"A", "", "B"}},
    {"cr cr lf is two ends", "A\r\r\nB", {"A", "", "B"}},
    {"cr at the end", "A\r", {"A"}},
    {"ctrl-z ends the content", std::string("A\x1A" "B\r\n"), {"A"}},
    {"ctrl-z after a line end", std::string("A\r\n\x1A\r\nB"), {"A"}},
    {"empty file", "", {}},
    {"header only without end", "H", {"H"}},
    {"byte-order mark is part of the line", "\xEF\xBB\xBFZ_KASSE_ID\r\n", {"\xEF\xBB\xBFZ_KASSE_ID"}},
    {"zero and high bytes pass", HighBytesLine() + "\r\nx", {HighBytesLine(), "x"}},
};

TEST(LineFileTest, ReadsEveryLineEndAtEveryBufferSize) {
  ScratchFolder folder;
  for (const LineCase& c : kLineCases) {
    WriteFile(folder / "in.csv", c.bytes);
    // Sizes 1 to 3 split CR LF across refills, and 1000 and 1001 end a buffer just before and just
    // after the CR behind the 1000-byte high line.
    for (size_t bufferSize : {1, 2, 3, 7, 1000, 1001, 65536}) {
      SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(bufferSize));
      EXPECT_EQ(ReadAllLines(folder / "in.csv", bufferSize), c.lines);
    }
  }
}

// What the unpacking held in memory is read exactly as its file would be,
// down to the rest behind a Ctrl-Z.
TEST(LineFileTest, ContentInMemoryReadsAsItsFileWould) {
  ScratchFolder folder;
  auto readAll = [](LineFile& file) {
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.push_back(file.ReadLine());
    // BytesLeftUnread is compared too, so the in-memory reader must leave behind a Ctrl-Z the same
    // rest that the file reader leaves.
    return std::pair(lines, file.BytesLeftUnread());
  };
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder / "in.csv", c.bytes);
    LineFile onDisk(7);
    onDisk.OpenRead(folder / "in.csv");
    LineFile inMemory(7);
    inMemory.OpenRead("in.csv", c.bytes);
    EXPECT_EQ(readAll(inMemory), readAll(onDisk));
    inMemory.Close();
  }
}

TEST(LineFileTest, WritesLinesUnchangedWithCrLf) {
  ScratchFolder folder;
  std::string header = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;ABRECHNUNGSKREIS";
  // CR LF and Ctrl-Z inside a line are written as they are; writing never looks for line ends.
  std::string odd = HighBytesLine() + "\r\n\x1A inside";
  for (size_t bufferSize : {1, 7, 65536}) {
    LineFile file(bufferSize);
    file.OpenWrite(folder / "out.csv");
    // An empty line still gets its CR LF.
    file.WriteLine("");
    file.WriteLine(header);
    file.WriteLine(odd);
    file.Close();
    EXPECT_EQ(ReadFile(folder / "out.csv"), "\r\n" + header + "\r\n" + odd + "\r\n") << bufferSize;
  }
}

TEST(LineFileTest, AppendGoesBehindTheLastByteAndWriteEmpties) {
  ScratchFolder folder;
  WriteFile(folder / "append.csv", "X");
  LineFile append;
  // Appending puts no line end before the first line, so Y follows the existing X directly.
  append.OpenAppend(folder / "append.csv");
  append.WriteLine("Y");
  append.Close();
  EXPECT_EQ(ReadFile(folder / "append.csv"), "XY\r\n");

  WriteFile(folder / "ten.csv", "0123456789");
  LineFile create;
  // Opening for writing empties the file even when nothing is written.
  create.OpenWrite(folder / "ten.csv");
  create.Close();
  EXPECT_EQ(ReadFile(folder / "ten.csv"), "");
}

TEST(LineFileTest, FileNamesUseEitherSeparatorAndAnyLetterCase) {
  ScratchFolder folder;
  WriteFile(folder / "Tse.csv", "A\r\n");
  // The path uses a backslash and a letter case that differ from the file on disk, and it still
  // opens.
  EXPECT_EQ(ReadAllLines(folder.path() + "\\TSE.CSV", LineFile::kDefaultBufferSize),
            std::vector<std::string>{"A"});
}

InOutError FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const InOutError& error) {
    return error;
  }
  ADD_FAILURE() << "no InOutError";
  // Reached only after the failed expectation; code 0 and the empty text make the caller's checks
  // fail as well.
  return InOutError(0, "");
}

// A file that can't be opened for writing is not the input's fault.
TEST(LineFileErrorTest, OpenFailuresGiveCodeTextPathAndKind) {
  ScratchFolder folder;
  WriteFile(folder / "ro.csv", "keep");
  test::MakeReadOnly(folder / "ro.csv");
  struct Case {
    std::string path;
    // The open method under test, called through file.*open.
    void (LineFile::*open)(const std::string&);
    int code;
    const char* text;
    FailureKind kind;
  };
  // The same missing path fails with InputUnreadable when read and with NotWritable when appended,
  // so the kind follows the mode and not the code.
  std::vector<Case> cases = {
      {folder / "missing.csv", &LineFile::OpenRead, 2, "File not found", FailureKind::InputUnreadable},
      {folder / "missing.csv", &LineFile::OpenAppend, 2, "File not found", FailureKind::NotWritable},
      {folder / "nofolder/x.csv", &LineFile::OpenWrite, 3, "Invalid filename", FailureKind::NotWritable},
      {folder / "nofolder/x.csv", &LineFile::OpenRead, 3, "Invalid filename", FailureKind::InputUnreadable},
  };
#ifndef _WIN32  // Windows versions and wine differ in their code for an over-long name
  cases.push_back(
      {folder / std::string(300, 'n'), &LineFile::OpenWrite, 3, "Invalid filename", FailureKind::NotWritable});
#endif
  // These cases are added only where the platform refuses writes to a read-only file.
  if (test::ReadOnlyFilesAreRefused()) {
    cases.push_back({folder / "ro.csv", &LineFile::OpenWrite, 5, "Access denied", FailureKind::NotWritable});
    cases.push_back({folder / "ro.csv", &LineFile::OpenAppend, 5, "Access denied", FailureKind::NotWritable});
  }
  for (const Case& c : cases) {
    LineFile file;
    InOutError error = FailureOf([&] { (file.*c.open)(c.path); });
    EXPECT_EQ(error.code(), c.code) << c.path;
    EXPECT_EQ(error.reason(), c.text);
    EXPECT_EQ(error.subject().file, c.path);
    EXPECT_EQ(error.kind(), c.kind) << c.path;
  }
  // Failed opens must neither create the missing file nor change the one that is there.
  EXPECT_FALSE(platform::FileExists(folder / "missing.csv"));
  EXPECT_EQ(ReadFile(folder / "ro.csv"), "keep");
}

TEST(LineFileErrorTest, MisuseGivesItsOwnCodes) {
  ScratchFolder folder;
  WriteFile(folder / "in.csv", "A\r\n");
  // A closed file, a reader and a writer, each used the wrong way; every such misuse gives
  // FailureKind::Other.
  LineFile closed, reading, writing;
  reading.OpenRead(folder / "in.csv");
  writing.OpenWrite(folder / "out.csv");
  struct Case {
    std::function<void()> action;
    int code;
    const char* text;
  } cases[] = {
      {[&] { closed.ReadLine(); }, 103, "File not open"},
      {[&] { closed.AtEnd(); }, 103, "File not open"},
      {[&] { closed.WriteLine("x"); }, 103, "File not open"},
      {[&] { closed.Close(); }, 103, "File not open"},
      {[&] { writing.ReadLine(); }, 104, "File not open for input"},
      {[&] { writing.AtEnd(); }, 104, "File not open for input"},
      {[&] { reading.WriteLine("x"); }, 105, "File not open for output"},
  };
  for (const Case& c : cases) {
    InOutError error = FailureOf(c.action);
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.reason(), c.text);
    EXPECT_EQ(error.kind(), FailureKind::Other);
  }
}

TEST(LineFileErrorTest, SystemNumbersMapToRunTimeCodes) {
  // Most numbers pass through unchanged; some are mapped to another code, 32, 145 and 183 among
  // them to 5.
  const std::pair<int, int> cases[] = {
      {2, 2},   {3, 3},    {4, 4},   {5, 5},   {6, 6},     {15, 15},   {18, 18},   {19, 150},
      {31, 162}, {32, 5}, {112, 101}, {145, 5}, {183, 5}, {206, 3}, {123, 123}, {1224, 1224},
  };
  for (auto [system, code] : cases) EXPECT_EQ(InOutCodeOf(system), code) << system;
}

TEST(LineFileErrorTest, UnknownCodesNameTheirNumberWithThreeDigitsAtLeast) {
  // Codes without a text of their own show their number padded with zeros to three digits; 1224
  // keeps all four.
  const std::pair<int, const char*> cases[] = {
      {4, "Too many open files"},
      {6, "Invalid file handle"},
      {15, "Invalid drive specified"},
      {33, "Unknown Run-Time error : 033"},
      {7, "Unknown Run-Time error : 007"},
      {150, "Unknown Run-Time error : 150"},
      {1224, "Unknown Run-Time error : 1224"},
  };
  for (auto [code, text] : cases) EXPECT_EQ(InOutText(code), text) << code;
}

TEST(LineFileErrorTest, FullDiskIsReportedAtTheWriteThatFillsTheBufferOrAtClose) {
  KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
  ScratchFolder folder;
  std::string line(60, 'x');
  {
    // Two lines of 62 bytes each, with CR LF, exceed the 100 bytes allowed, but stay in the
    // default buffer until Close.
    test::FileSizeLimit limit(100);
    LineFile buffered;
    buffered.OpenWrite(folder / "close.csv");
    buffered.WriteLine(line);
    buffered.WriteLine(line);  // still in the buffer
    InOutError atClose = FailureOf([&] { buffered.Close(); });
    EXPECT_EQ(atClose.code(), 101);
    EXPECT_EQ(atClose.reason(), "Disk Full");
    EXPECT_EQ(atClose.kind(), FailureKind::DiskFull);
    EXPECT_EQ(atClose.subject().file, folder / "close.csv");
    // The file is released all the same.
    EXPECT_EQ(FailureOf([&] { buffered.Close(); }).code(), 103);

    LineFile small(64);
    small.OpenWrite(folder / "write.csv");
    small.WriteLine(line);
    small.WriteLine(line);  // hands over the first 64 bytes
    // The third line refills the buffer, and handing it over takes the file past 100 bytes, so
    // this WriteLine fails.
    EXPECT_EQ(FailureOf([&] { small.WriteLine(line); }).reason(), "Disk Full");
  }
  // Close still wrote as much as fit, exactly the 100 bytes allowed.
  EXPECT_EQ(ReadFile(folder / "close.csv").size(), 100u);
}

}  // namespace
}  // namespace kombiva
