#include "check/table_checker.h"

#include <algorithm>

#include "check/rules/excerpt.h"

namespace kombiva::check {
namespace {

std::string_view LineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: return "Zeile endet mit CR LF";
    case LineEnd::Lf: return "Zeile endet mit LF allein";
    case LineEnd::Cr: return "Zeile endet mit CR allein";
    case LineEnd::None: break;
  }
  return "Zeile endet ohne Zeilenende";
}

int ColumnOrNone(const IndexTable& table, std::string_view name) {
  auto index = ColumnIndex(table, name);
  return index ? static_cast<int>(*index) : -1;
}

bool ColumnIs(const IndexTable& table, size_t index, std::string_view name) {
  return index < table.columns.size() && table.columns[index].name == name;
}

}  // namespace

// The key of every table: the closing, and where the table's records
// belong to a receipt or one of its lines, BON_ID and POS_ZEILE (which
// references.csv may leave empty).
TableChecker::TableChecker(const IndexTable& table, TableRules& rules, Findings& findings)
    : table_(table), rules_(rules), findings_(findings), record_(table), fieldRules_(table, findings) {
  bool rows = table.url == "cashpointclosing.csv";
  closingColumns_ = {ColumnOrNone(table, "Z_KASSE_ID"), ColumnOrNone(table, "Z_ERSTELLUNG"),
                     ColumnOrNone(table, "Z_NR"), rows, rows ? ColumnOrNone(table, "Z_BUCHUNGSTAG") : -1};
  key_.assign(table.columns.size(), 0);
  for (int index : {closingColumns_.registerId, closingColumns_.created, closingColumns_.number}) {
    if (index >= 0) key_[static_cast<size_t>(index)] = 1;
  }
  if (ColumnIs(table, 3, "BON_ID")) {
    key_[3] = 1;
    if (ColumnIs(table, 4, "POS_ZEILE") && table.url != "references.csv") key_[4] = 1;
  }
  for (ReadingBinding& binding : rules.Bind(table)) {
    (binding.reading->check ? everyRecord_ : withClosing_).push_back(std::move(binding));
  }
}

void TableChecker::Finish() {
  lines_.Finish();
  if (lineNumber_ == 0) Report(RuleId::HeaderLine, 0, "Die Datei ist leer, ihr fehlt die Kopfzeile");
  rules_.EndTable(table_.url);
}

void TableChecker::Line(std::string_view line, LineEnd end, bool tooLong) {
  ++lineNumber_;
  if (LineEndBytes(end) != table_.recordDelimiter) Report(RuleId::RecordEnd, 0, std::string(LineEndText(end)));
  if (tooLong) {
    Report(RuleId::LineTooLong, 0, "Die Zeile ist länger als 16 MiB und wird nicht geprüft");
  } else {
    CheckLine(line);
  }
}

void TableChecker::CheckLine(std::string_view line) {
  if (size_t nul = line.find('\0'); nul != std::string_view::npos) ReportNul(line, nul);
  if (table_.utf8) CheckUtf8(line);
  record_.Split(line, lineNumber_);
  if (lineNumber_ == 1) {
    CheckHeader();
  } else if (lineNumber_ >= table_.firstRecord) {
    CheckRecord();
  }
}

// At the field that holds the first NUL byte.
void TableChecker::ReportNul(std::string_view line, size_t at) {
  record_.Split(line.substr(0, at + 1), lineNumber_);
  Report(RuleId::NulByte, static_cast<int>(record_.Fields().size()),
         "Byte " + std::to_string(at + 1) + " der Zeile ist ein NUL-Byte");
}

// At the field that holds the first byte that isn't UTF-8.
void TableChecker::CheckUtf8(std::string_view line) {
  size_t bad = FirstNonUtf8Byte(line);
  if (bad == std::string_view::npos) return;
  record_.Split(line.substr(0, bad + 1), lineNumber_);
  Report(RuleId::NotUtf8, static_cast<int>(record_.Fields().size()),
         "Byte " + std::to_string(bad + 1) + " der Zeile ist kein UTF-8");
}

void TableChecker::CheckHeader() {
  std::span<const CsvField> fields = record_.Fields();
  size_t columns = table_.columns.size();
  for (size_t i = 0; i < std::max(columns, fields.size()); ++i) {
    std::string name = i < fields.size() ? fields[i].Value(record_.Encapsulator()) : "";
    if (i < columns && i < fields.size() && name == table_.columns[i].name) continue;
    std::string text = i >= fields.size() ? "Spalte " + std::string(table_.columns[i].name) + " fehlt"
                       : i >= columns     ? "Überzählige Spalte " + Excerpt(name)
                                          : "Spalte " + Excerpt(name) + " statt " + std::string(table_.columns[i].name);
    Report(RuleId::HeaderLine, static_cast<int>(i + 1), text);
    return;
  }
}

void TableChecker::CheckRecord() {
  std::span<const CsvField> fields = record_.Fields();
  size_t columns = table_.columns.size();
  if (fields.size() != columns) {
    Report(RuleId::FieldCount, static_cast<int>(std::min(fields.size(), columns + 1)),
           std::to_string(fields.size()) + " Felder statt " + std::to_string(columns));
    return;
  }
  bool keyComplete = true;
  for (size_t i = 0; i < columns; ++i) {
    if (key_[i] && fields[i].inner.empty()) {
      findings_.Add(ColumnFinding(record_, RuleId::EmptyKey, i, "ist leer"));
      keyComplete = false;
    } else {
      fieldRules_.Check(record_, i);
    }
  }
  HandOver(keyComplete);
}

void TableChecker::HandOver(bool keyComplete) {
  for (const ReadingBinding& binding : everyRecord_) binding.reading->check(Record(record_, binding.columns));
  if (!keyComplete) return;
  Closing* closing = ClosingOfRecord();
  if (!closing) return;
  for (const ReadingBinding& binding : withClosing_) {
    binding.reading->checkWithClosing(Record(record_, binding.columns), *closing);
  }
}

Closing* TableChecker::ClosingOfRecord() {
  const ClosingColumns& at = closingColumns_;
  if (at.registerId < 0 || at.number < 0) return nullptr;
  auto column = [](int index) { return static_cast<size_t>(index); };
  ClosingLedger::ClosingKey key{record_.Text(column(at.registerId)),
                                at.created < 0 ? std::string_view() : record_.Text(column(at.created)),
                                record_.Text(column(at.number)), {}};
  const CsvField& last = record_.Fields()[column(std::max({at.registerId, at.created, at.number}))];
  std::string_view line = record_.Line();
  size_t end = static_cast<size_t>(last.inner.data() - line.data()) + last.inner.size() + (last.quoted ? 1 : 0);
  key.written = line.substr(0, end);
  ClosingLedger& ledger = rules_.Ledger();
  if (at.rows) {
    std::string_view businessDay = at.businessDay < 0 ? std::string_view() : record_.Text(column(at.businessDay));
    return &ledger.AddRow(key, businessDay, lineNumber_);
  }
  return &ledger.AddRecord(key, table_.url, lineNumber_);
}

void TableChecker::Report(RuleId rule, int column, std::string text) {
  findings_.Add({rule, std::string(table_.url), lineNumber_, column, std::move(text)});
}

}  // namespace kombiva::check
