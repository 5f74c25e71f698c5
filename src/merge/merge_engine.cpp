#include "merge/merge_engine.h"

#include "merge/corrections.h"
#include "merge/errors.h"
#include "merge/export_files.h"
#include "merge/line_file.h"
#include "merge/result_files.h"

namespace kombiva {

std::string ResultFileName(const std::string& FileName) {
  const ExportFile* file = FindExportFile(FileName);
  return file ? std::string(file->resultName) : FileName;
}

int MergeFilesLines(const std::string& FileName, bool a, const MergeContext& context) {
  std::string resultName = ResultFileName(FileName);
  std::string resultPath = context.paths.result + resultName;
  LineFile ownFile;
  LineFile& exportFile = context.openResults ? context.openResults->ForAppending(resultPath) : ownFile;
  if (!context.openResults) OpenResultForAppending(ownFile, resultPath);
  LineFile importFile;
  std::optional<std::string_view> held = context.heldInput ? context.heldInput(FileName) : std::nullopt;
  if (held) {
    importFile.OpenRead(context.paths.temp + FileName, *held);
  } else {
    importFile.OpenRead(context.paths.temp + FileName);
  }
  RecordCorrection correction = RecordCorrectionFor(resultName);
  std::string oneRow;
  if (!a) importFile.ReadLine(oneRow);
  int written = 0;
  int64_t lineNumber = a ? 0 : 1;
  while (!importFile.AtEnd()) {
    importFile.ReadLine(oneRow);
    ++lineNumber;
    try {
      CorrectLine(oneRow, correction, importFile, context);
    } catch (ConversionError& failure) {
      failure.subject().entry = FileName;
      failure.subject().line = lineNumber;
      throw;
    }
    exportFile.WriteLine(oneRow);
    ++written;
  }
  if (int64_t rest = importFile.BytesLeftUnread(); rest > 0 && context.restIgnored) context.restIgnored(FileName, rest);
  importFile.Close();
  // Written out now either way, so that a full disk shows with this input.
  if (context.openResults) {
    exportFile.Flush();
  } else {
    exportFile.Close();
  }
  return written;
}

}  // namespace kombiva
