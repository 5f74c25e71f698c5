#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/builtin_index.h"
#include "check/closing_ledger.h"
#include "check/csv_fields.h"
#include "check/findings.h"
#include "check/number_text.h"

namespace kombiva::check {

// Checks one CSV file of a total file against its table of the index, fed
// piece by piece as the TAR entry is read. Lines end at CR LF, and also at a
// lone LF or CR (which is a finding).
class TableChecker {
 public:
  enum class LineEnd { CrLf, Lf, Cr, None };

  TableChecker(const IndexTable& table, ClosingLedger& ledger, Findings& findings);

  void Consume(std::string_view bytes);
  // The end of the file: checks a last line without a line end.
  void Finish();

 private:
  // Where in a record the checks across tables find their values.
  struct Roles {
    int registerId = -1, created = -1, number = -1, receiptId = -1;
    int paymentType = -1, amount = -1, payments = -1, cashPayments = -1, gross = -1;
    std::vector<bool> key;  // per column: may not be empty
  };
  static Roles RolesOf(const IndexTable& table);

  // Adds a piece of a line that goes on in the next bytes.
  void KeepForLine(std::string_view piece);
  // The line ends; its last piece, if any, is given.
  void EndLine(LineEnd end, std::string_view lastPiece = {});
  void CheckLine(std::string_view line);
  void CheckUtf8(std::string_view line);
  void CheckHeader();
  void CheckRecord();
  void CheckValue(size_t column);
  void HandOverToLedger();
  std::string Value(int column) const;
  std::string_view Inner(int column) const;
  std::optional<int64_t> Amount(int column) const;
  void Report(RuleId rule, int column, std::string text);

  const IndexTable& table_;
  ClosingLedger& ledger_;
  Findings& findings_;
  Roles roles_;
  std::string file_;
  char delimiter_;
  char encapsulator_;
  NumberSymbols symbols_;
  std::string line_;  // the start of a line that goes on in the next piece
  bool pendingCr_ = false;
  int64_t lineNumber_ = 0;
  std::vector<CsvField> fields_;
};

}  // namespace kombiva::check
