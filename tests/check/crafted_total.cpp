/*
 * Builds a test total file in memory as a map from entry name to bytes, starting from the built-in
 * index.xml and, for each index table, a header line plus records numbered 1 and 2. Tests then
 * change tables with Append, Replace or AppendClosingAgain before turning every entry into TAR
 * bytes or writing each one into a folder. Records list their values in the index table's column
 * order, separated by semicolons and ended by CRLF.
 */
#include "crafted_total.h"

#include "archive/stream.h"
#include "archive/tar_writer.h"
#include "check/tables/builtin_index.h"
#include "support/test_support.h"

namespace kombiva::test {
namespace {

using check::ColumnType;
using check::IndexColumn;
using check::IndexTable;

// Values that every rule of the check accepts: listed, well formed, and
// agreeing across the tables.
std::string DefaultValue(const IndexColumn& column, int number) {
  std::string name(column.name);
  // Number 1 gives day 02 of the month, because a single digit follows the fixed 0.
  std::string day = "2026-01-0" + std::to_string(number + 1);
  const std::pair<const char*, std::string> texts[] = {
      {"Z_KASSE_ID", "K1"},        {"Z_ERSTELLUNG", day + "T18:00:00"}, {"Z_BUCHUNGSTAG", day},
      {"BON_START", day + "T10:00:00"}, {"BON_ENDE", day + "T10:01:00"}, {"TSE_TA_START", day + "T09:00:00.5Z"},
      {"TSE_TA_ENDE", day + "T09:01:00+00:00"}, {"GV_TYP", "Umsatz"}, {"BON_TYP", "Beleg"},
      {"ZAHLART_TYP", "Bar"},      {"LAND", "DEU"},                     {"LOC_LAND", "DEU"},
      {"KASSE_BASISWAEH_CODE", "EUR"}, {"ZAHLART_WAEH", "EUR"},         {"ZAHLWAEH_CODE", "EUR"},
  };
  // Listed names win over the type-based fallbacks below, and their texts come back quoted.
  for (const auto& [column_, text] : texts) {
    if (name == column_) return "\"" + text + "\"";
  }
  if (name == "Z_NR") return std::to_string(number);
  if (column.type == ColumnType::AlphaNumeric) return "\"1\"";
  if (name == "Z_SE_ZAHLUNGEN" || name == "Z_SE_BARZAHLUNGEN" || name == "Z_ZAHLART_BETRAG") return "10,00";
  // Numeric columns get 1 with accuracy zeros after a decimal comma, so accuracy 2 gives 1,00.
  return column.accuracy == 0 ? "1" : "1," + std::string(static_cast<size_t>(column.accuracy), '0');
}

std::string HeaderLine(const IndexTable& table) {
  std::string line;
  // No semicolon goes before the first name.
  for (const IndexColumn& column : table.columns) line += (line.empty() ? "" : ";") + std::string(column.name);
  return line;
}

}  // namespace

CraftedTotal::CraftedTotal() {
  files["index.xml"] = std::string(check::kIndexXml);
  for (const IndexTable& table : check::kIndexTables) {
    std::string url(table.url);
    files[url] = HeaderLine(table) + "\r\n";
    // The two records differ in Z_NR and in their day.
    for (int number : {1, 2}) Append(url, Record(url, number));
  }
}

std::string CraftedTotal::Record(std::string_view url, int number, const Overrides& overrides) {
  // The url is expected to name one of the built-in index tables.
  const IndexTable* table = check::FindIndexTable(url);
  std::string record;
  for (size_t i = 0; i < table->columns.size(); ++i) {
    const IndexColumn& column = table->columns[i];
    // An override replaces the default text as given, so the caller supplies any quotes.
    auto given = overrides.find(std::string(column.name));
    if (i > 0) record += ";";
    record += given != overrides.end() ? given->second : DefaultValue(column, number);
  }
  return record;
}

void CraftedTotal::Append(const std::string& table, const std::string& record) { files[table] += record + "\r\n"; }

void CraftedTotal::Replace(const std::string& file, const std::string& from, const std::string& to) {
  std::string& bytes = files.at(file);
  // The text in from has to occur in the file, and only its first occurrence is replaced.
  bytes.replace(bytes.find(from), from.size(), to);
}

void CraftedTotal::AppendClosingAgain(int number, const Overrides& overrides) {
  for (const IndexTable& table : check::kIndexTables) {
    // Numbers 1 and 2 repeat a closing that each table already holds.
    Append(std::string(table.url), Record(table.url, number, overrides));
  }
}

std::string CraftedTotal::TarBytes() const {
  MemoryStream tar;
  TTarWriter writer(tar);
  for (const auto& [name, bytes] : files) {
    MemoryStream content(bytes);
    // Each entry gets the zero timestamp, so the TAR bytes depend only on names and contents.
    writer.AddStream(content, name, kZeroDateTime);
  }
  writer.Finalize();
  return tar.Bytes();
}

void CraftedTotal::WriteFiles(const std::string& folder) const {
  // The folder is joined directly to the name, so it has to end with a separator.
  for (const auto& [name, bytes] : files) WriteFile(folder + name, bytes);
}

}  // namespace kombiva::test
