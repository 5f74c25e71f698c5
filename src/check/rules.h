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
};

struct Rule {
  RuleId id;
  std::string_view name;  // stable, for scripts
  Severity severity;
  std::string_view title;  // German, for people
};

// Every rule, in the order reports list them.
std::span<const Rule> AllRules();
const Rule& RuleFor(RuleId id);

std::string_view SeverityName(Severity severity);        // "error", ...
std::string_view SeverityGermanName(Severity severity);  // "Fehler", ...

}  // namespace kombiva::check
