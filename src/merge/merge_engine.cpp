#include "merge/merge_engine.h"

#include "merge/corrections.h"
#include "merge/export_files.h"
#include "merge/line_file.h"
#include "platform/file.h"
#include "platform/file_system.h"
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

}  // namespace

std::string ResultFileName(const std::string& FileName) {
  const ExportFile* file = FindExportFile(FileName);
  return file ? std::string(file->resultName) : FileName;
}

int MergeFilesLines(const std::string& FileName, bool a, const MergeContext& context) {
  std::string resultName = ResultFileName(FileName);
  std::string resultPath = context.paths.result + resultName;
  if (!platform::FileExists(resultPath)) CreateEmptyFile(resultPath);
  LineFile importFile;
  importFile.OpenRead(context.paths.temp + FileName);
  LineFile exportFile;
  exportFile.OpenAppend(resultPath);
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
  importFile.Close();
  exportFile.Close();
  return written;
}

}  // namespace kombiva
