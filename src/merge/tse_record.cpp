#include "merge/tse_record.h"

#include "base/line_limit.h"
#include "merge/errors.h"
#include "merge/line_fields.h"
#include "merge/line_file.h"
#include "merge/renamings.h"

namespace kombiva {
namespace {

constexpr int kPublicKeyField = 9;     // TSE_PUBLIC_KEY
constexpr int kCertificateField = 10;  // TSE_ZERTIFIKAT_I

}  // namespace

bool EndsRecord(std::string_view physicalLine) { return physicalLine.ends_with(kRecordEnd); }

void JoinRecord(std::string& record, LineSource& importFile) {
  int64_t firstLine = importFile.LineNumber();
  std::string newRow;
  while (!importFile.AtEnd()) {
    importFile.ReadLine(newRow);
    if (record.size() + newRow.size() > kLineLimitBytes) throw LineLongerThanLimit(importFile.Name(), firstLine);
    AppendToLine(record, newRow);
    if (EndsRecord(newRow)) break;
  }
}

void RemoveOpeningBoundary(std::string& line) {
  ReplaceAllIgnoringCase(line, "-----BEGIN CERTIFICATE-----", "");
}

void CarryOverCertificate(std::string& record, std::string_view TSE_ZERTIFIKAT_new) {
  if (TSE_ZERTIFIKAT_new.empty()) return;
  size_t ninth = NthSemicolon(record, kCertificateField - 1);
  if (ninth == std::string::npos) return;
  FieldSpan certificate = FieldOf(record, kCertificateField);
  // The record's certificate without its closing quote.
  size_t length = certificate.end - certificate.begin;
  std::string_view begun = std::string_view(record).substr(certificate.begin, length > 0 ? length - 1 : 0);
  if (!TSE_ZERTIFIKAT_new.starts_with(begun)) return;
  record.replace(ninth + 1, std::string::npos, TSE_ZERTIFIKAT_new);
}

void PadPublicKey(std::string& record) {
  FieldSpan field = FieldOf(record, kPublicKeyField);
  std::string fieldText = record.substr(field.begin, field.end - field.begin);
  std::string key;
  for (char c : fieldText) {
    if (c != '"') key.push_back(c);
  }
  if (key.size() % 4 == 0) return;
  std::string padded = key + std::string(4 - key.size() % 4, '=');
  std::string replaced;
  size_t copied = 0;
  for (size_t found = fieldText.find(key); found != std::string::npos; found = fieldText.find(key, copied)) {
    replaced.append(fieldText, copied, found - copied).append(padded);
    copied = found + key.size();
  }
  replaced.append(fieldText, copied);
  record.replace(field.begin, field.end - field.begin, replaced);
}

void CorrectTseRecord(std::string& line, LineSource& importFile, std::string_view TSE_ZERTIFIKAT_new) {
  bool ended = EndsRecord(line);
  RemoveOpeningBoundary(line);
  if (!ended) JoinRecord(line, importFile);
  CarryOverCertificate(line, TSE_ZERTIFIKAT_new);
  PadPublicKey(line);
}

}  // namespace kombiva
