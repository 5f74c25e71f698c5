#include "merge/corrections.h"

#include "merge/amount_correction.h"
#include "merge/renamings.h"
#include "merge/tse_record.h"

namespace kombiva {

RecordCorrection RecordCorrectionFor(std::string_view resultName) {
  for (const ExportFile& file : kExportFiles) {
    if (file.resultName == resultName) return file.correction;
  }
  return RecordCorrection::None;
}

bool IsHeaderLine(std::string_view line) { return line.starts_with("Z_KASSE_ID"); }

void CorrectLine(std::string& line, RecordCorrection correction, LineSource& importFile,
                 const MergeContext& context) {
  ApplyRenamings(line);
  if (correction == RecordCorrection::None || IsHeaderLine(line)) return;
  if (correction == RecordCorrection::Amounts) {
    CorrectAmounts(line, context.numberFormat);
  } else {
    CorrectTseRecord(line, importFile, context.TSE_ZERTIFIKAT_new);
  }
}

}  // namespace kombiva
