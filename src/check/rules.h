#pragma once

#include <span>
#include <string_view>

namespace kombiva::check {

enum class Severity {
  Error,    // the auditor's import fails or counts wrongly
  Warning,  // the import flags it
  Note,     // worth knowing
};

enum class RuleId {
  // Errors
  HeaderLine,
  FieldCount,
  NumberFormat,
  EmptyKey,
  ClosingDoubled,
  ClosingNumberReused,
  ReceiptIdDoubled,
  ClosingUnknown,
  PaymentSum,
  // Warnings
  TableMissing,
  TableUndeclared,
  Decimals,
  MaxLength,
  ClosingGap,
  NotUtf8,
  RecordEnd,
  IndexDiffers,
  // Notes: the total file
  ClosingOrder,
  // Notes: what the run saw of its inputs
  InputEmpty,
  InputUnterminated,
  EntrySkipped,
  EntryConverted,
  CtrlZRest,
  FileLeftOut,
  SeveralTarFiles,
  InputTwice,
  // What a merge noticed at the edges of its inputs' archives: notes, or
  // warnings where records are lost
  EntryReplaced,
  DataAfterEnd,
  // What auditors' tools check beyond the structure: value lists, formats,
  // receipts and keys across tables, sums. Reports list every rule by its
  // severity first, so this block may stand apart.
  LineTooLong,
  ValueList,
  ValueCase,
  VatKey,
  VatKeyUnknown,
  VatRate,
  DateFormat,
  CodeFormat,
  CodeUnknown,
  ReceiptUnknown,
  KeyUnknown,
  ReceiptTime,
  ClosingRange,
  ReceiptSum,
  CashSum,
  TaxIdMissing,
  DecimalsFewer,
};

struct Rule {
  RuleId id;
  std::string_view name;  // stable, for scripts
  Severity severity;
  std::string_view title;  // German, for people
};

// Every rule; reports list them by severity, then in this order.
std::span<const Rule> AllRules();
const Rule& RuleFor(RuleId id);

std::string_view SeverityName(Severity severity);        // "error", ...
std::string_view SeverityGermanName(Severity severity);  // "Fehler", ...

}  // namespace kombiva::check
