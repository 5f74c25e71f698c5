#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/tables/builtin_index.h"
#include "check/tables/csv_fields.h"
#include "check/tables/number_text.h"

namespace kombiva::check {

// One record of a table, split as the table's index declares, its values
// read on demand. The next Split replaces it.
class TableRecord {
 public:
  explicit TableRecord(const IndexTable& table);

  void Split(std::string_view line, int64_t lineNumber);

  const IndexTable& Table() const { return table_; }
  std::string_view Line() const { return line_; }
  int64_t LineNumber() const { return lineNumber_; }
  std::span<const CsvField> Fields() const { return fields_; }
  char Encapsulator() const { return encapsulator_; }
  NumberSymbols Symbols() const { return symbols_; }

  // The field's value: as it stands, or unescaped when it holds a doubled
  // encapsulator. Valid until the next Split.
  std::string_view Text(size_t column) const {
    const CsvField& field = fields_[column];
    return field.escaped ? Unescaped(column) : field.inner;
  }
  // In hundred-thousandths; nullopt for what isn't an amount.
  std::optional<int64_t> Amount(size_t column) const;
  // A number written as digits alone; nullopt for anything else.
  std::optional<int64_t> WholeNumber(size_t column) const;

 private:
  std::string_view Unescaped(size_t column) const;

  const IndexTable& table_;
  char delimiter_;
  char encapsulator_;
  NumberSymbols symbols_;
  std::string_view line_;
  int64_t lineNumber_ = 0;
  std::vector<CsvField> fields_;
  mutable std::vector<std::string> unescaped_;  // per column, for Text
};

}  // namespace kombiva::check
