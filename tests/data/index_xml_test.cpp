#include <gtest/gtest.h>

#include <map>
#include <set>

#include "check/tables/builtin_index.h"
#include "index_tables.h"
#include "platform/file_system.h"
#include "support/test_support.h"
#include "xml_validation.h"

namespace kombiva {
namespace {

using test::BuildBinFolder;
using test::HeaderLine;
using test::IndexTable;
using test::ReadFile;
using test::ReadIndexTables;
using test::SourceFolder;

std::vector<IndexTable> OurIndexTables() {
  return ReadIndexTables(ReadFile(SourceFolder() + "data/index.xml"));
}

// First line of a CSV file, without its line end.
std::string FirstLine(const std::string& path) {
  std::string bytes = ReadFile(path);
  return bytes.substr(0, bytes.find_first_of("\r\n"));
}

TEST(DataFilesTest, LieBesideTheExecutablesUnchanged) {
  for (const char* name : {"index.xml", "gdpdu-01-09-2004.dtd"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(BuildBinFolder() + name), ReadFile(SourceFolder() + "data/" + name));
  }
}

TEST(IndexXmlTest, IsValidAgainstTheDtdBesideIt) {
  test::Validation validation = test::ValidateWithXmllint(BuildBinFolder(), "index.xml");
  EXPECT_TRUE(validation.valid) << validation.problems;
}

// The check reads the tables from C++ data made of index.xml at build time;
// this reads the file with a scan of its own.
TEST(IndexXmlTest, TheCheckReadsTheSameTablesAndColumns) {
  std::set<std::string> described;
  for (const IndexTable& table : OurIndexTables()) {
    SCOPED_TRACE(table.url);
    EXPECT_TRUE(described.insert(table.url).second) << "described twice";
    const check::IndexTable* builtIn = check::FindIndexTable(table.url);
    ASSERT_NE(builtIn, nullptr);
    std::vector<std::string> columns;
    for (const auto& column : builtIn->columns) columns.emplace_back(column.name);
    EXPECT_EQ(columns, table.columns);
  }
  EXPECT_EQ(described.size(), check::kIndexTables.size());
  EXPECT_EQ(check::kIndexXml, ReadFile(SourceFolder() + "data/index.xml"));
}

// How the merged CSV files are written: UTF-8 as the register writes it, one
// header line, semicolons, quoted texts, CR LF after every line, and amounts
// with a decimal comma as the command-line tool writes them by default.
TEST(IndexXmlTest, EveryTableReadsTheCsvLayoutOfTheTotalFile) {
  const char* const layout[] = {
      "<UTF8/>",
      "<DecimalSymbol>,</DecimalSymbol>",
      "<DigitGroupingSymbol>.</DigitGroupingSymbol>",
      "<Range><From>2</From></Range>",
      "<ColumnDelimiter>;</ColumnDelimiter>",
      "<RecordDelimiter>&#13;&#10;</RecordDelimiter>",
      "<TextEncapsulator>\"</TextEncapsulator>",
  };
  for (const IndexTable& table : OurIndexTables()) {
    for (const char* setting : layout) {
      EXPECT_NE(table.text.find(setting), std::string::npos) << table.url << " lacks " << setting;
    }
  }
}

TEST(IndexXmlTest, MatchesTheHeaderLinesOfAGeneratedExport) {
  auto genExports = test::GenExports();
  if (!genExports) GTEST_SKIP() << "gen-exports of the shared folder is missing";
  test::ScratchFolder folder;
  auto generated = test::RunCommand(
      "(" + test::ShellQuote(*genExports) +
      " --days 1 --receipts-per-day 5 --optional-files all --no-faults --name-pattern export.tgz --out " +
      test::ShellQuote(folder.path()) + " && tar -xzf " + test::ShellQuote(folder / "export.tgz") +
      " -C " + test::ShellQuote(folder.path()) + ")");
  ASSERT_EQ(generated.exitCode, 0) << generated.output;

  std::set<std::string> csvFiles;
  for (const platform::FolderEntry& entry : platform::ListFolder(folder.path())) {
    if (entry.name.ends_with(".csv")) csvFiles.insert(entry.name);
  }
  std::set<std::string> described;
  for (const IndexTable& table : OurIndexTables()) {
    described.insert(table.url);
    if (csvFiles.count(table.url)) {
      EXPECT_EQ(FirstLine(folder / table.url), HeaderLine(table)) << table.url;
    }
  }
  EXPECT_EQ(described, csvFiles);
}

}  // namespace
}  // namespace kombiva
