/*
 * Corrects tse.csv records. CorrectTseRecord joins the physical lines of a record that a
 * certificate's line breaks split, and drops the certificate's opening boundary. It puts the last
 * input's certificate in place of an empty or cut-off one of the same TSE. It pads the public key
 * to a multiple of four base64 characters. Each change is counted in the log under the record's
 * first line number.
 */
#include "merge/tse_record.h"

#include "merge/line_fields.h"
#include "merge/renamings.h"

namespace kombiva {
namespace {

// Field numbers count from 1, as SerialOf counts them.
constexpr int kSerialField = 5;        // TSE_SERIAL
constexpr int kPublicKeyField = 9;     // TSE_PUBLIC_KEY
constexpr int kCertificateField = 10;  // TSE_ZERTIFIKAT_I
constexpr std::string_view kOpeningBoundary = "-----BEGIN CERTIFICATE-----";

// The text of a quoted field without its quotes, "" within it as one.
std::string Unquoted(std::string_view field) {
  // A field not wrapped in quotes comes back as it is; the field "a""b", with its outer quotes,
  // gives a"b.
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return std::string(field);
  std::string text;
  for (size_t i = 1; i + 1 < field.size(); ++i) {
    text.push_back(field[i]);
    if (field[i] == '"' && field[i + 1] == '"') ++i;
  }
  return text;
}

}  // namespace

bool RemoveOpeningBoundary(std::string& line) {
  size_t before = line.size();
  ReplaceAllIgnoringCase(line, kOpeningBoundary, "");
  // Any removal shortens the line, so a change in size tells that a boundary was there.
  return line.size() != before;
}

std::string SerialOf(std::string_view record) {
  bool inQuotes = false;
  int field = 1;
  size_t begin = 0;
  // The loop runs one past the end so that a serial in the last field is found; a record with
  // fewer than five fields gives "".
  for (size_t i = 0; i <= record.size(); ++i) {
    if (i < record.size() && record[i] == '"') {
      inQuotes = !inQuotes;
    } else if (i == record.size() || (record[i] == ';' && !inQuotes)) {
      if (field == kSerialField) return Unquoted(record.substr(begin, i - begin));
      ++field;
      begin = i + 1;
    }
  }
  return "";
}

bool CarryOverCertificate(std::string& record, std::string_view TSE_ZERTIFIKAT_new, std::string_view TSE_SERIAL_new) {
  if (TSE_ZERTIFIKAT_new.empty()) return false;
  size_t ninth = NthSemicolon(record, kCertificateField - 1);
  if (ninth == std::string::npos) return false;
  FieldSpan certificate = FieldOf(record, kCertificateField);
  // The record's certificate without its closing quote.
  size_t length = certificate.end - certificate.begin;
  // For a field "ABC" this is "ABC, which a new certificate "ABCDEF" begins with; an empty field
  // gives "", which every certificate begins with.
  std::string_view begun = std::string_view(record).substr(certificate.begin, length > 0 ? length - 1 : 0);
  if (!TSE_ZERTIFIKAT_new.starts_with(begun)) return false;
  // Another TSE's certificate would be a foreign one.
  if (SerialOf(record) != TSE_SERIAL_new) return false;
  // The record from field 10 on already equals the new certificate, so nothing changes.
  if (std::string_view(record).substr(ninth + 1) == TSE_ZERTIFIKAT_new) return false;
  // Everything behind the ninth ";" is replaced, so the new certificate brings its fields 10 and
  // 11 with it.
  record.replace(ninth + 1, std::string::npos, TSE_ZERTIFIKAT_new);
  return true;
}

KeyPadding PadPublicKey(std::string& record) {
  FieldSpan field = FieldOf(record, kPublicKeyField);
  std::string fieldText = record.substr(field.begin, field.end - field.begin);
  std::string key;
  for (char c : fieldText) {
    if (c != '"') key.push_back(c);
  }
  // A key of 4n characters, empty included, needs no padding.
  if (key.size() % 4 == 0) return {};
  // A key of 10 characters gets 4 - 10 % 4 = 2 '=' signs.
  std::string padded = key + std::string(4 - key.size() % 4, '=');
  std::string replaced;
  size_t copied = 0;
  // Each occurrence of the bare key in the field is replaced, so the quotes around it stay where
  // they were.
  for (size_t found = fieldText.find(key); found != std::string::npos; found = fieldText.find(key, copied)) {
    replaced.append(fieldText, copied, found - copied).append(padded);
    copied = found + key.size();
  }
  replaced.append(fieldText, copied);
  record.replace(field.begin, field.end - field.begin, replaced);
  return {std::move(key), std::move(padded)};
}

void CorrectTseRecord(std::string& line, LookaheadLines& importFile, int64_t recordFields, const MergeContext& context,
                      CorrectionLog& log) {
  int64_t first = importFile.LineNumber();
  RecordEndTest end(recordFields);
  // The end test takes the first line as read, with any boundary still in it, before the boundary
  // is removed.
  bool ended = end.EndsWith(line, importFile);
  bool boundaryRemoved = RemoveOpeningBoundary(line);
  if (!ended) ended = JoinRecord(line, importFile, end);
  if (end.Lines() > 1) {
    // A joined record is counted with the number of physical lines that made it.
    log.Count(CorrectionKind::TseRecordJoined, first, std::to_string(end.Lines()), "1").physicalLines += end.Lines();
  }
  // A last empty line is no record left open.
  if (!ended && !line.empty()) log.Count(CorrectionKind::TseRecordUnended, first, line, "");
  size_t ninth = NthSemicolon(line, kCertificateField - 1);
  // The record's own certificate is kept for the log before the carry-over replaces it.
  std::string own = ninth == std::string::npos ? "" : line.substr(ninth + 1);
  if (CarryOverCertificate(line, context.TSE_ZERTIFIKAT_new, context.TSE_SERIAL_new)) {
    log.Count(CorrectionKind::CertificateCarriedOver, first, own, context.TSE_ZERTIFIKAT_new);
  } else if (boundaryRemoved) {
    log.Count(CorrectionKind::OpeningBoundaryRemoved, first, kOpeningBoundary, "");
  }
  KeyPadding padding = PadPublicKey(line);
  if (!padding.key.empty()) log.Count(CorrectionKind::PublicKeyPadded, first, padding.key, padding.padded);
}

}  // namespace kombiva
