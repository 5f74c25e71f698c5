#pragma once

#include <span>
#include <string_view>

namespace kombiva::check {

// What an auditor does with a finding.
enum class Severity {
  Error,    // the import fails or reads it wrongly, or the total file is wrong for its period
  Warning,  // the auditor will ask about it
  Note,     // it explains itself
};

// A row of the rule table. A rule whose cases weigh differently has a row
// per case, under the rule's one name.
enum class RuleId {
  // Errors
  HeaderLine,
  FieldCount,
  NumberFormat,
  EmptyKey,
  ClosingGap,
  ClosingDoubled,
  ClosingNumberReused,
  InputTwice,
  ReceiptIdDoubled,
  ClosingUnknown,
  PaymentSum,
  EntryShadowed,
  NulByte,
  // Warnings
  TableMissing,
  TableUndeclared,
  Decimals,
  MaxLength,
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
  EntryReplaced,
  DataAfterEnd,
  // What the merge changed, and where the data didn't fit its corrections
  ColumnRenamed,
  AmountsRewritten,
  NetAmountDiffers,
  TseRecordJoined,
  TseRecordUnended,
  OpeningBoundaryRemoved,
  CertificateCarriedOver,
  PublicKeyPadded,
  HeaderFileAdded,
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
  AmountRange,
  TaxIdMissing,
  DecimalsFewer,
  // The cases of a rule above that weigh otherwise than its first row
  WholeCertificate,    // max-length: the register's whole TSE certificate
  ExportFileLeftOut,   // file-left-out: an export file in a folder, whose records are missing
  ExportFileReplaced,  // entry-replaced: an export file, whose earlier records are lost
  ArchiveAfterEnd,     // data-after-end: TAR entries, which no reader reads
  CoreTableMissing,    // table-missing: closings, receipts or VAT rates, without which the total says nothing
  OtherEntryShadowed,  // entry-shadowed: an entry that is no export file
};

struct Rule {
  RuleId id;
  std::string_view name;  // stable, for scripts; shared by the cases of one rule
  Severity severity;
  std::string_view title;  // German, for people
  // A known cause that explains every place of the row, in one German
  // sentence: why the register writes it so, or why the merge changes it.
  // Empty for most.
  std::string_view cause = {};
};

// Every row; reports list them by severity, then in this order.
std::span<const Rule> AllRules();
const Rule& RuleFor(RuleId id);

std::string_view SeverityName(Severity severity);  // "error", ...

}  // namespace kombiva::check
