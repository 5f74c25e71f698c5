#pragma once

#include <string_view>
#include <vector>

#include "check/findings.h"
#include "check/rules/value_rules.h"
#include "check/tables/table_record.h"

namespace kombiva::check {

// Checks each field of a table's records against its column: the type,
// decimals and length that the index declares (number-format, decimals,
// decimals-fewer, max-length, amount-range), and what value_rules adds (value-list,
// value-case, vat-key, vat-key-unknown, date-format, code-format,
// code-unknown).
class FieldRules {
 public:
  FieldRules(const IndexTable& table, Findings& findings);

  // A field of a record with the table's number of fields; an empty one
  // only where the column isn't part of the key (empty-key says that).
  void Check(const TableRecord& record, size_t column);

 private:
  void CheckLength(const TableRecord& record, size_t column);
  void CheckNumber(const TableRecord& record, size_t column);
  void CheckVatKey(const TableRecord& record, size_t column, const NumberText& number);
  void CheckText(const TableRecord& record, size_t column);
  void CheckMissingValue(const TableRecord& record, size_t column);
  void ReportAt(const TableRecord& record, RuleId rule, size_t column, std::string_view what,
                std::string_view separator = " ");
  bool IsWholeCertificateInFirstPart(const TableRecord& record, size_t column, size_t length) const;

  const IndexTable& table_;
  Findings& findings_;
  std::vector<ValueRule> values_;  // per column
};

}  // namespace kombiva::check
