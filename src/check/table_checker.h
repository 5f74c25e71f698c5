#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.h"
#include "check/rules/field_rules.h"
#include "check/rules/table_rules.h"
#include "check/tables/builtin_index.h"
#include "check/tables/line_splitter.h"
#include "check/tables/table_record.h"

namespace kombiva::check {

// Checks one CSV file of a total file against its table of the index, fed
// piece by piece as the TAR entry is read: its lines (record-end,
// line-too-long), their bytes (nul-byte, not-utf8), the header line, each record's
// fields and key (field-count, empty-key, FieldRules). Then it hands each
// record to the rules that read the table, and to the closing ledger.
class TableChecker : private LineSink {
 public:
  TableChecker(const IndexTable& table, TableRules& rules, Findings& findings);

  void Consume(std::string_view bytes) { lines_.Consume(bytes); }
  // The end of the file: checks a last line without a line end.
  void Finish();

 private:
  // Where a record names its closing; -1 where the table has no such column.
  struct ClosingColumns {
    int registerId = -1, created = -1, number = -1;
    bool rows = false;     // cashpointclosing.csv: the records are the closings
    int businessDay = -1;  // there, Z_BUCHUNGSTAG
  };

  void Line(std::string_view line, LineEnd end, bool tooLong) override;
  void CheckLine(std::string_view line);
  void ReportNul(std::string_view line, size_t at);
  void CheckUtf8(std::string_view line);
  void CheckHeader();
  void CheckRecord();
  // The record to the rules; to those that follow closings when its
  // closing is known.
  void HandOver(bool closingKnown);
  Closing* ClosingOfRecord();
  void Report(RuleId rule, int column, std::string text);

  const IndexTable& table_;
  TableRules& rules_;
  Findings& findings_;
  LineSplitter lines_{*this};
  TableRecord record_;
  FieldRules fieldRules_;
  ClosingColumns closingColumns_;
  std::vector<char> key_;  // per column: may not be empty
  std::vector<ReadingBinding> everyRecord_, withClosing_;
  int64_t lineNumber_ = 0;
};

}  // namespace kombiva::check
