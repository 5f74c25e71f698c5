#include "merge/certificate.h"

#include "merge/line_fields.h"
#include "merge/line_file.h"
#include "merge/tse_record.h"

namespace kombiva {
namespace {

// The file's last record with its physical lines joined; each record starts
// afresh, so an empty last line makes the empty record.
std::string LastRecord(LineSource& importFile) {
  std::string oneRow;
  while (!importFile.AtEnd()) {
    importFile.ReadLine(oneRow);
    if (!EndsRecord(oneRow)) JoinRecord(oneRow, importFile);
  }
  return oneRow;
}

}  // namespace

std::string_view TextBehindNinthSemicolon(std::string_view record) {
  size_t ninth = NthSemicolon(record, 9);
  return ninth == std::string_view::npos ? std::string_view() : record.substr(ninth + 1);
}

void GetLastCertificate(LineFile& tseFile, MergeContext& context) {
  tseFile.SkipLine();  // the header line
  std::string lastRecord = LastRecord(tseFile);
  context.TSE_ZERTIFIKAT_new = TextBehindNinthSemicolon(lastRecord);
  tseFile.Close();
}

}  // namespace kombiva
