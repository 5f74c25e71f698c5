/*
 * Corrects one input file line by line as the merge reads it. The constructor points the log at
 * the file, SkipHeader consumes the first line, and Correct then applies the renamings to each
 * line. Depending on the file's RecordCorrection, Correct also rewrites the amounts or the TSE
 * records. RecordCorrectionFor picks that mode from kExportFiles by result name.
 */
#include "merge/corrections.h"

#include "merge/amount_correction.h"
#include "merge/tse_record.h"

namespace kombiva {

RecordCorrection RecordCorrectionFor(std::string_view resultName) {
  for (const ExportFile& file : kExportFiles) {
    if (file.resultName == resultName) return file.correction;
  }
  // A result name not found in kExportFiles gets only the renamings.
  return RecordCorrection::None;
}

bool IsHeaderLine(std::string_view line) { return line.starts_with("Z_KASSE_ID"); }

FileCorrections::FileCorrections(RecordCorrection correction, const std::string& fileName, LineSource& importFile,
                                 MergeContext& context)
    : correction_(correction), lines_(importFile), context_(context) {
  context_.corrections.StartFile(fileName);
  // The lambda holds this, so it is only valid inside this object; copying is deleted.
  renamed_ = [this](std::string_view asFound, std::string_view written) {
    context_.corrections.Count(CorrectionKind::ColumnRenamed, lines_.LineNumber(), asFound, written);
  };
}

void FileCorrections::SkipHeader() {
  // For TSE records the header is read rather than skipped, because RecordFieldsOf takes from it
  // the field count that the records' end test needs.
  if (correction_ != RecordCorrection::TseRecord) return lines_.SkipLine();
  std::string header;
  lines_.ReadLine(header);
  recordFields_ = RecordFieldsOf(header);
}

void FileCorrections::Correct(std::string& line) {
  ApplyRenamings(line, renamed_);
  if (correction_ == RecordCorrection::None) return;
  // A header line met inside the file is left unchanged; for TSE records it also resets the field
  // count for the records that follow.
  if (IsHeaderLine(line)) {
    if (correction_ == RecordCorrection::TseRecord) recordFields_ = RecordFieldsOf(line);
    return;
  }
  // Any correction other than None and Amounts is handled as a TSE record.
  if (correction_ == RecordCorrection::Amounts) {
    CorrectAmounts(line, context_.numberFormat, context_.corrections, lines_.LineNumber());
  } else {
    CorrectTseRecord(line, lines_, recordFields_, context_, context_.corrections);
  }
}

}  // namespace kombiva
