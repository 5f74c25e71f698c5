#include "check/table_checker.h"

#include <algorithm>

namespace kombiva::check {
namespace {

// A line longer than this is checked on its beginning only, so that a file
// without line ends can't fill the memory.
constexpr size_t kMaxLineBytes = size_t{8} << 20;
// Values quoted in a finding's text are cut to this many bytes.
constexpr size_t kExcerptBytes = 40;

using LineEnd = TableChecker::LineEnd;

std::string_view LineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::None: break;
  }
  return "";
}

std::string_view LineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: return "Zeile endet mit CR LF";
    case LineEnd::Lf: return "Zeile endet mit LF allein";
    case LineEnd::Cr: return "Zeile endet mit CR allein";
    case LineEnd::None: break;
  }
  return "Zeile endet ohne Zeilenende";
}

// A value for a finding's text: valid UTF-8 (other bytes as U+FFFD), cut.
std::string Excerpt(std::string_view value) {
  std::string text;
  while (!value.empty() && text.size() < kExcerptBytes) {
    size_t bad = FirstNonUtf8Byte(value.substr(0, 4));
    if (bad == 0) {
      text += "\xEF\xBF\xBD";
      value.remove_prefix(1);
      continue;
    }
    size_t take = 1;
    while (take < value.size() && (static_cast<unsigned char>(value[take]) & 0xC0) == 0x80) ++take;
    text += value.substr(0, take);
    value.remove_prefix(take);
  }
  if (!value.empty()) text += "…";
  return "„" + text + "“";
}

int ColumnIndex(const IndexTable& table, std::string_view name) {
  for (size_t i = 0; i < table.columns.size(); ++i) {
    if (table.columns[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool ColumnIs(const IndexTable& table, size_t index, std::string_view name) {
  return index < table.columns.size() && table.columns[index].name == name;
}

char FirstOr(std::string_view text, char otherwise) { return text.empty() ? otherwise : text[0]; }

}  // namespace

TableChecker::TableChecker(const IndexTable& table, ClosingLedger& ledger, Findings& findings)
    : table_(table),
      ledger_(ledger),
      findings_(findings),
      roles_(RolesOf(table)),
      file_(table.url),
      delimiter_(FirstOr(table.columnDelimiter, ';')),
      encapsulator_(FirstOr(table.textEncapsulator, '\0')),
      symbols_{FirstOr(table.decimalSymbol, ','), FirstOr(table.digitGroupingSymbol, '\0')} {}

// The key of every table: the closing, and where the table's records
// belong to a receipt or one of its lines, BON_ID and POS_ZEILE (which
// references.csv may leave empty).
TableChecker::Roles TableChecker::RolesOf(const IndexTable& table) {
  Roles roles;
  auto only = [&](std::string_view url, std::string_view column) {
    return table.url == url ? ColumnIndex(table, column) : -1;
  };
  roles.registerId = ColumnIndex(table, "Z_KASSE_ID");
  roles.created = ColumnIndex(table, "Z_ERSTELLUNG");
  roles.number = ColumnIndex(table, "Z_NR");
  roles.receiptId = only("transactions.csv", "BON_ID");
  roles.gross = only("transactions.csv", "UMS_BRUTTO");
  roles.paymentType = only("payment.csv", "ZAHLART_TYP");
  roles.amount = only("payment.csv", "Z_ZAHLART_BETRAG");
  roles.payments = only("cashpointclosing.csv", "Z_SE_ZAHLUNGEN");
  roles.cashPayments = only("cashpointclosing.csv", "Z_SE_BARZAHLUNGEN");
  roles.key.assign(table.columns.size(), false);
  for (int index : {roles.registerId, roles.created, roles.number}) {
    if (index >= 0) roles.key[static_cast<size_t>(index)] = true;
  }
  if (ColumnIs(table, 3, "BON_ID")) {
    roles.key[3] = true;
    if (ColumnIs(table, 4, "POS_ZEILE") && table.url != "references.csv") roles.key[4] = true;
  }
  return roles;
}

void TableChecker::Consume(std::string_view bytes) {
  size_t at = 0;
  if (pendingCr_ && !bytes.empty()) {
    pendingCr_ = false;
    bool crLf = bytes[0] == '\n';
    EndLine(crLf ? LineEnd::CrLf : LineEnd::Cr);
    at = crLf ? 1 : 0;
  }
  // Where the next CR and the next LF lie (the end if there is none), each
  // searched for again only once passed, however short the lines.
  constexpr size_t kNotSearched = std::string_view::npos;
  size_t cr = kNotSearched, lf = kNotSearched;
  auto next = [&](char byte, size_t& found) {
    if (found == kNotSearched || found < at) found = std::min(bytes.find(byte, at), bytes.size());
    return found;
  };
  while (at < bytes.size()) {
    size_t end = std::min(next('\r', cr), next('\n', lf));
    std::string_view piece = bytes.substr(at, end - at);
    if (end == bytes.size()) {
      KeepForLine(piece);
      return;
    }
    if (bytes[end] == '\n') {
      EndLine(LineEnd::Lf, piece);
      at = end + 1;
    } else if (end + 1 == bytes.size()) {
      KeepForLine(piece);
      pendingCr_ = true;
      return;
    } else {
      bool crLf = bytes[end + 1] == '\n';
      EndLine(crLf ? LineEnd::CrLf : LineEnd::Cr, piece);
      at = end + (crLf ? 2 : 1);
    }
  }
}

void TableChecker::KeepForLine(std::string_view piece) {
  if (line_.size() < kMaxLineBytes) line_.append(piece.substr(0, kMaxLineBytes - line_.size()));
}

void TableChecker::Finish() {
  if (pendingCr_) {
    pendingCr_ = false;
    EndLine(LineEnd::Cr);
  } else if (!line_.empty()) {
    EndLine(LineEnd::None);
  }
  if (lineNumber_ == 0) Report(RuleId::HeaderLine, 0, "Die Datei ist leer, ihr fehlt die Kopfzeile");
}

// A line that lies whole in one piece is checked where it stands.
void TableChecker::EndLine(LineEnd end, std::string_view lastPiece) {
  std::string_view line = lastPiece.substr(0, kMaxLineBytes);
  if (!line_.empty()) {
    KeepForLine(lastPiece);
    line = line_;
  }
  ++lineNumber_;
  if (LineEndBytes(end) != table_.recordDelimiter) {
    Report(RuleId::RecordEnd, 0, std::string(LineEndText(end)));
  }
  CheckLine(line);
  line_.clear();
}

void TableChecker::CheckLine(std::string_view line) {
  if (table_.utf8) CheckUtf8(line);
  SplitRecord(line, delimiter_, encapsulator_, fields_);
  if (lineNumber_ == 1) {
    CheckHeader();
  } else if (lineNumber_ >= table_.firstRecord) {
    CheckRecord();
  }
}

void TableChecker::CheckUtf8(std::string_view line) {
  size_t bad = FirstNonUtf8Byte(line);
  if (bad == std::string_view::npos) return;
  SplitRecord(line.substr(0, bad + 1), delimiter_, encapsulator_, fields_);
  Report(RuleId::NotUtf8, static_cast<int>(fields_.size()),
         "Byte " + std::to_string(bad + 1) + " der Zeile ist kein UTF-8");
}

void TableChecker::CheckHeader() {
  size_t columns = table_.columns.size();
  for (size_t i = 0; i < std::max(columns, fields_.size()); ++i) {
    std::string name = i < fields_.size() ? fields_[i].Value(encapsulator_) : "";
    if (i < columns && i < fields_.size() && name == table_.columns[i].name) continue;
    std::string text = i >= fields_.size()   ? "Spalte " + std::string(table_.columns[i].name) + " fehlt"
                       : i >= columns        ? "Überzählige Spalte " + Excerpt(name)
                                             : "Spalte " + Excerpt(name) + " statt " +
                                                   std::string(table_.columns[i].name);
    Report(RuleId::HeaderLine, static_cast<int>(i + 1), text);
    return;
  }
}

void TableChecker::CheckRecord() {
  size_t columns = table_.columns.size();
  if (fields_.size() != columns) {
    Report(RuleId::FieldCount, static_cast<int>(std::min(fields_.size(), columns + 1)),
           std::to_string(fields_.size()) + " Felder statt " + std::to_string(columns));
    return;
  }
  bool keyComplete = true;
  for (size_t i = 0; i < columns; ++i) {
    CheckValue(i);
    if (roles_.key[i] && fields_[i].inner.empty()) keyComplete = false;
  }
  if (keyComplete) HandOverToLedger();
}

void TableChecker::CheckValue(size_t column) {
  const IndexColumn& declared = table_.columns[column];
  const CsvField& field = fields_[column];
  int number = static_cast<int>(column + 1);
  std::string_view name = declared.name;
  if (field.inner.empty()) {
    if (roles_.key[column]) Report(RuleId::EmptyKey, number, std::string(name) + " ist leer");
    return;
  }
  if (declared.type == ColumnType::Numeric) {
    NumberText text = ReadNumberText(field.inner, symbols_);
    if (!text.valid) {
      Report(RuleId::NumberFormat, number, std::string(name) + ": " + Excerpt(field.inner) + " ist keine Zahl");
    } else if (text.decimals > declared.accuracy) {
      Report(RuleId::Decimals, number,
             std::string(name) + ": " + std::to_string(text.decimals) + " Nachkommastellen, erklärt " +
                 std::to_string(declared.accuracy));
    }
  } else if (declared.maxLength > 0) {
    size_t length = field.CharacterCount(encapsulator_);
    if (length > static_cast<size_t>(declared.maxLength)) {
      Report(RuleId::MaxLength, number,
             std::string(name) + ": " + std::to_string(length) + " Zeichen, erlaubt " + std::to_string(declared.maxLength));
    }
  }
}

std::string TableChecker::Value(int column) const {
  return column < 0 ? std::string() : fields_[static_cast<size_t>(column)].Value(encapsulator_);
}

std::string_view TableChecker::Inner(int column) const {
  return column < 0 ? std::string_view() : fields_[static_cast<size_t>(column)].inner;
}

std::optional<int64_t> TableChecker::Amount(int column) const {
  return column < 0 ? std::nullopt : ScaledAmount(Inner(column), symbols_);
}

void TableChecker::HandOverToLedger() {
  if (roles_.registerId < 0 || roles_.number < 0) return;
  std::string registerId = Value(roles_.registerId);
  std::string created = Value(roles_.created);
  std::string number = Value(roles_.number);
  if (roles_.payments >= 0) {
    ledger_.AddClosing({registerId, created, number, Amount(roles_.payments), Amount(roles_.cashPayments), lineNumber_});
    return;
  }
  ledger_.AddReference(registerId, number, table_.url, lineNumber_);
  if (roles_.amount >= 0) ledger_.AddPayment(registerId, number, Value(roles_.paymentType) == "Bar", Amount(roles_.amount));
  if (roles_.receiptId >= 0) {
    ledger_.AddReceipt(
        {registerId, created, number, Value(roles_.receiptId), Amount(roles_.gross), lineNumber_, roles_.receiptId + 1});
  }
}

void TableChecker::Report(RuleId rule, int column, std::string text) {
  findings_.Add({rule, file_, lineNumber_, column, std::move(text)});
}

}  // namespace kombiva::check
