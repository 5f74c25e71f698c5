#include "merge/merge_engine.h"

#include "merge/corrections.h"
#include "merge/errors.h"
#include "merge/export_files.h"
#include "merge/line_file.h"
#include "platform/file.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

// A failure here shows when the file is opened for appending.
void CreateEmptyFile(const std::string& path) {
  try {
    platform::File(path, platform::File::Mode::CreateNew).Close();
  } catch (const platform::OsError&) {
  }
}

// The result file is there from its second merge on, so appending is tried
// first; only a missing file is created, and then opened again.
void OpenResultForAppending(LineFile& exportFile, const std::string& path) {
  try {
    exportFile.OpenAppend(path);
    return;
  } catch (const InOutError& error) {
    if (error.code() != platform::win::kFileNotFound) throw;
  }
  CreateEmptyFile(path);
  exportFile.OpenAppend(path);
}

}  // namespace

std::string ResultFileName(const std::string& FileName) {
  const ExportFile* file = FindExportFile(FileName);
  return file ? std::string(file->resultName) : FileName;
}

int MergeFilesLines(const std::string& FileName, bool a, const MergeContext& context) {
  std::string resultName = ResultFileName(FileName);
  std::string resultPath = context.paths.result + resultName;
  LineFile exportFile;
  OpenResultForAppending(exportFile, resultPath);
  LineFile importFile;
  importFile.OpenRead(context.paths.temp + FileName);
  RecordCorrection correction = RecordCorrectionFor(resultName);
  std::string oneRow;
  if (!a) importFile.ReadLine(oneRow);
  int written = 0;
  while (!importFile.AtEnd()) {
    importFile.ReadLine(oneRow);
    CorrectLine(oneRow, correction, importFile, context);
    exportFile.WriteLine(oneRow);
    ++written;
  }
  if (int64_t rest = importFile.BytesLeftUnread(); rest > 0 && context.restIgnored) context.restIgnored(FileName, rest);
  importFile.Close();
  exportFile.Close();
  return written;
}

}  // namespace kombiva
