/*
 * Checks that the merge's export file list agrees with the built-in index tables: every result
 * file is one index table, header-only files carry the index header line, and the renamings turn
 * both the register's spelling and the index's own spelling of each header line into the index
 * line.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "check/tables/builtin_index.h"
#include "merge/export_files.h"
#include "merge/renamings.h"

namespace kombiva {
namespace {

// Joins the column names of the index table found by URL, adding ";" only once the line is
// non-empty, so columns A, B, C give "A;B;C".
std::string IndexHeaderLine(std::string_view url) {
  std::string line;
  for (const auto& column : check::FindIndexTable(url)->columns) {
    line += (line.empty() ? "" : ";") + std::string(column.name);
  }
  return line;
}

// The register's misspelt header names, as its exports carry them.
std::string RegisterHeaderLine(std::string line) {
  const std::pair<const char*, const char*> misspelt[] = {
      {"KEINE_UST_ZUORDNUNG", "keine_ust_zuordnumg"},
      {"ZAHLART_NAME", "ZAHL_ART_NAME"},
      {"TSE_TA_VORGANGSART", "TSA_TA_VORGANGSART"},
      {"TSE_SERIAL;TSE_SIG_ALGO", "TSE_SERIAL_TSE_SIG_ALGO"},
  };
  // Only the first occurrence of each correct spelling is replaced; the last pair also removes a
  // separator, so two columns become one name.
  for (auto [right, wrong] : misspelt) {
    if (auto at = line.find(right); at != std::string::npos) line.replace(at, std::string(right).size(), wrong);
  }
  return line;
}

TEST(IndexAgreementTest, EveryResultFileOfTheExportIsOneTableOfTheIndex) {
  std::set<std::string_view> resultFiles, tables;
  for (const ExportFile& file : kExportFiles) resultFiles.insert(file.resultName);
  for (const auto& table : check::kIndexTables) tables.insert(table.url);
  EXPECT_EQ(resultFiles, tables);
  // Equal sets prove the same names; the size check adds that no two index tables share a URL.
  EXPECT_EQ(tables.size(), check::kIndexTables.size());
}

TEST(IndexAgreementTest, HeaderOnlyFilesGetTheIndexHeaderLine) {
  int headerOnly = 0;
  for (const ExportFile& file : kExportFiles) {
    if (file.headerOnlyLine.empty()) continue;
    ++headerOnly;
    EXPECT_EQ(file.headerOnlyLine, IndexHeaderLine(file.resultName)) << file.name;
  }
  EXPECT_EQ(headerOnly, 4);
}

// Whatever the register writes, corrected or not, ends as the index has it.
TEST(IndexAgreementTest, TheCorrectionsTurnTheRegistersHeaderLinesIntoTheIndexHeaderLines) {
  for (const ExportFile& file : kExportFiles) {
    SCOPED_TRACE(file.name);
    std::string expected = IndexHeaderLine(file.resultName);
    // Running the renamings on the already correct line as well proves they leave index spelling
    // untouched.
    for (std::string line : {RegisterHeaderLine(expected), expected}) {
      ApplyRenamings(line);
      EXPECT_EQ(line, expected);
    }
  }
}

}  // namespace
}  // namespace kombiva
