#include "check/rules/field_rules.h"

#include <algorithm>

#include "check/rules/excerpt.h"
#include "check/rules/iso_codes.h"
#include "check/rules/table_rule.h"
#include "check/tables/date_time_text.h"

namespace kombiva::check {
namespace {

// Amounts are written with cents at least, however many decimals the index
// allows (up to five for BON_BRUTTO and its kind).
constexpr int kCentDecimals = 2;

}  // namespace

FieldRules::FieldRules(const IndexTable& table, Findings& findings) : table_(table), findings_(findings) {
  for (const IndexColumn& declared : table.columns) values_.push_back(ValueRuleFor(table.url, declared.name));
}

// The rare and costly cases have functions of their own, so that this one,
// run for every field, stays small.
void FieldRules::Check(const TableRecord& record, size_t column) {
  const CsvField& field = record.Fields()[column];
  if (field.inner.empty()) return CheckMissingValue(record, column);
  const IndexColumn& declared = table_.columns[column];
  if (declared.type == ColumnType::Numeric) return CheckNumber(record, column);
  // Characters are never more than bytes: only a long value is counted.
  if (declared.maxLength > 0 && field.inner.size() > static_cast<size_t>(declared.maxLength)) {
    CheckLength(record, column);
  }
  if (values_[column].kind != ValueKind::Any) CheckText(record, column);
}

void FieldRules::CheckLength(const TableRecord& record, size_t column) {
  int maxLength = table_.columns[column].maxLength;
  size_t length = record.Fields()[column].CharacterCount(record.Encapsulator());
  if (length <= static_cast<size_t>(maxLength)) return;
  ReportAt(record, IsWholeCertificateInFirstPart(record, column, length) ? RuleId::WholeCertificate : RuleId::MaxLength,
           column, std::to_string(length) + " Zeichen, erlaubt " + std::to_string(maxLength), ": ");
}

void FieldRules::CheckNumber(const TableRecord& record, size_t column) {
  const IndexColumn& declared = table_.columns[column];
  std::string_view value = record.Fields()[column].inner;
  NumberText number = ReadNumberText(value, record.Symbols());
  if (!number.valid) return ReportAt(record, RuleId::NumberFormat, column, Excerpt(value) + " ist keine Zahl", ": ");
  if (values_[column].kind == ValueKind::VatKey) return CheckVatKey(record, column, number);
  if (declared.accuracy > 0 && BeyondAmountRange(value, record.Symbols())) {
    ReportAt(record, RuleId::AmountRange, column, Excerpt(value) + " liegt außerhalb von ±10^15", ": ");
  }
  if (number.decimals > declared.accuracy) {
    ReportAt(record, RuleId::Decimals, column,
             std::to_string(number.decimals) + " Nachkommastellen, zugelassen " + std::to_string(declared.accuracy),
             ": ");
  } else if (number.decimals < std::min(declared.accuracy, kCentDecimals)) {
    ReportAt(record, RuleId::DecimalsFewer, column,
             Excerpt(value) + " mit " + std::to_string(number.decimals) + " Nachkommastellen, angegeben " +
                 std::to_string(declared.accuracy),
             ": ");
  }
}

// Standard keys 1 to 8, Anlage 2's special keys, 1000 and above a
// register's own: nothing else.
void FieldRules::CheckVatKey(const TableRecord& record, size_t column, const NumberText& number) {
  std::string_view value = record.Fields()[column].inner;
  std::optional<int64_t> key = record.WholeNumber(column);
  if (!key && number.decimals == 0) {
    if (auto grouped = ScaledAmount(value, record.Symbols())) key = *grouped / kAmountScale;
  }
  if (!key || *key <= 0) {
    ReportAt(record, RuleId::VatKey, column, Excerpt(value) + " ist kein Schlüssel (eine ganze Zahl ab 1)");
  } else if (ClassifyVatKey(*key) == VatKeyClass::Unlisted) {
    ReportAt(record, RuleId::VatKeyUnknown, column,
             std::to_string(*key) + " ist weder Standardschlüssel (1 bis 8) noch "
                                    "Sonderschlüssel der Anlage noch individuell (ab 1000)");
  }
}

void FieldRules::CheckText(const TableRecord& record, size_t column) {
  const ValueRule& rule = values_[column];
  std::string_view value = record.Text(column);
  switch (rule.kind) {
    case ValueKind::Listed:
      switch (MatchList(rule.values, value)) {
        case ListMatch::Listed: break;
        case ListMatch::OtherCase:
          ReportAt(record, RuleId::ValueCase, column, Excerpt(value) + " anders geschrieben als in der Werteliste");
          break;
        case ListMatch::Unlisted:
          ReportAt(record, RuleId::ValueList, column, Excerpt(value) + " steht nicht in der Werteliste");
          break;
      }
      break;
    case ValueKind::Flag:
      if (value != "0" && value != "1") ReportAt(record, RuleId::ValueList, column, Excerpt(value) + " statt 0 oder 1");
      break;
    case ValueKind::DateTime:
      if (!ReadIsoDateTime(value)) {
        ReportAt(record, RuleId::DateFormat, column, Excerpt(value) + " ist kein Zeitpunkt JJJJ-MM-TTThh:mm:ss");
      }
      break;
    case ValueKind::Date:
      if (!IsIsoDate(value)) ReportAt(record, RuleId::DateFormat, column, Excerpt(value) + " ist kein Datum JJJJ-MM-TT");
      break;
    case ValueKind::CountryCode:
    case ValueKind::CurrencyCode: {
      bool country = rule.kind == ValueKind::CountryCode;
      if (!IsThreeLetterCode(value)) {
        ReportAt(record, RuleId::CodeFormat, column, Excerpt(value) + " sind nicht drei Großbuchstaben");
      } else if (!(country ? IsCountryCode(value) : IsCurrencyCode(value))) {
        ReportAt(record, RuleId::CodeUnknown, column,
                 Excerpt(value) +
                     (country ? " ist kein Ländercode nach ISO 3166" : " ist kein Währungscode nach ISO 4217"));
      }
      break;
    }
    case ValueKind::Any:
    case ValueKind::VatKey: break;
  }
}

void FieldRules::CheckMissingValue(const TableRecord& record, size_t column) {
  const ValueRule& rule = values_[column];
  if (rule.mayBeEmpty) return;
  switch (rule.kind) {
    case ValueKind::Listed:
    case ValueKind::Flag: return ReportAt(record, RuleId::ValueList, column, "ist leer");
    case ValueKind::DateTime:
    case ValueKind::Date: return ReportAt(record, RuleId::DateFormat, column, "ist leer");
    case ValueKind::CountryCode:
    case ValueKind::CurrencyCode: return ReportAt(record, RuleId::CodeFormat, column, "ist leer");
    case ValueKind::Any:
    case ValueKind::VatKey: return;
  }
}

void FieldRules::ReportAt(const TableRecord& record, RuleId rule, size_t column, std::string_view what,
                          std::string_view separator) {
  findings_.Add(ColumnFinding(record, rule, column, what, separator));
}

// Registers that write the whole certificate (up to 2,000 characters) into
// TSE_ZERTIFIKAT_I and leave TSE_ZERTIFIKAT_II empty: the total file keeps
// it as the export has it.
bool FieldRules::IsWholeCertificateInFirstPart(const TableRecord& record, size_t column, size_t length) const {
  constexpr size_t kWholeCertificateLength = 2000;
  if (table_.url != "tse.csv" || table_.columns[column].name != "TSE_ZERTIFIKAT_I" ||
      length > kWholeCertificateLength) {
    return false;
  }
  std::span<const CsvField> fields = record.Fields();
  for (size_t i = 0; i < table_.columns.size() && i < fields.size(); ++i) {
    if (table_.columns[i].name == "TSE_ZERTIFIKAT_II") return fields[i].inner.empty();
  }
  return false;
}

}  // namespace kombiva::check
