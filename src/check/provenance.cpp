#include "check/provenance.h"

#include <algorithm>

#include "check/tables/builtin_index.h"
#include "check/tables/csv_fields.h"

namespace kombiva::check {

// The columns are those of Kombiva's index, where the merge has put them.
std::function<void(std::string_view)> CollectClosingKeys(std::vector<ClosingKeyText>& closings) {
  static const int registerColumn = ColumnNumber("cashpointclosing.csv", "Z_KASSE_ID") - 1;
  static const int createdColumn = ColumnNumber("cashpointclosing.csv", "Z_ERSTELLUNG") - 1;
  static const int numberColumn = ColumnNumber("cashpointclosing.csv", "Z_NR") - 1;
  return [&closings, fields = std::vector<CsvField>()](std::string_view record) mutable {
    SplitRecord(record, ';', '"', fields);
    const int needed = std::max({registerColumn, createdColumn, numberColumn});
    if (needed < 0 || static_cast<int>(fields.size()) <= needed) return;
    closings.push_back(
        {fields[registerColumn].Value('"'), fields[createdColumn].Value('"'), fields[numberColumn].Value('"')});
  };
}

}  // namespace kombiva::check
