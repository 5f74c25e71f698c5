#include "merge/certificate.h"

#include "merge/line_fields.h"
#include "merge/line_file.h"
#include "merge/tse_record.h"
#include "merge/tse_record_end.h"

namespace kombiva {
namespace {

// The file's last record with its physical lines joined; each record starts
// afresh, so an empty last line makes the empty record.
std::string LastRecord(LookaheadLines& importFile, int64_t recordFields) {
  std::string oneRow;
  while (!importFile.AtEnd()) {
    importFile.ReadLine(oneRow);
    RecordEndTest end(recordFields);
    if (!end.EndsWith(oneRow, importFile)) JoinRecord(oneRow, importFile, end);
  }
  return oneRow;
}

}  // namespace

std::string_view TextBehindNinthSemicolon(std::string_view record) {
  size_t ninth = NthSemicolon(record, 9);
  return ninth == std::string_view::npos ? std::string_view() : record.substr(ninth + 1);
}

void GetLastCertificate(LineFile& tseFile, MergeContext& context) {
  LookaheadLines lines(tseFile);
  std::string header;  // dropped, but it tells how many fields a record has
  if (!lines.AtEnd()) lines.ReadLine(header);
  std::string lastRecord = LastRecord(lines, RecordFieldsOf(header));
  context.TSE_ZERTIFIKAT_new = TextBehindNinthSemicolon(lastRecord);
  context.TSE_SERIAL_new = SerialOf(lastRecord);
  tseFile.Close();
}

}  // namespace kombiva
