/*
 * Holds one CSV record, split with the delimiter, encapsulator and number symbols taken from the
 * table's index entry, and reads a field's value only when asked. line_ only views the line, so
 * its bytes must stay valid until the next Split.
 */
#include "check/tables/table_record.h"

#include "base/whole_number.h"

namespace kombiva::check {
namespace {

// An undeclared symbol falls back: ';' delimiter, ',' decimal, '\0' for the encapsulator and the
// grouping.
char FirstOr(std::string_view text, char otherwise) { return text.empty() ? otherwise : text[0]; }

}  // namespace

TableRecord::TableRecord(const IndexTable& table)
    : table_(table),
      delimiter_(FirstOr(table.columnDelimiter, ';')),
      encapsulator_(FirstOr(table.textEncapsulator, '\0')),
      symbols_{FirstOr(table.decimalSymbol, ','), FirstOr(table.digitGroupingSymbol, '\0')},
      unescaped_(table.columns.size()) {}

void TableRecord::Split(std::string_view line, int64_t lineNumber) {
  line_ = line;
  lineNumber_ = lineNumber;
  SplitRecord(line, delimiter_, encapsulator_, fields_);
}

std::string_view TableRecord::Unescaped(size_t column) const {
  std::string& value = unescaped_[column];
  value = fields_[column].Value(encapsulator_);
  return value;
}

std::optional<int64_t> TableRecord::Amount(size_t column) const {
  // Amounts are parsed from the inner text without unescaping.
  return ScaledAmount(fields_[column].inner, symbols_);
}

std::optional<int64_t> TableRecord::WholeNumber(size_t column) const {
  return kombiva::WholeNumber(fields_[column].inner);
}

}  // namespace kombiva::check
