/*
 * Creates a result file that no input has fed, writing the fixed header line when its path matches
 * an export file that carries one.
 */
#include "merge/header_files.h"

#include "merge/export_files.h"
#include "merge/line_file.h"

namespace kombiva {

void AddFile(const std::string& AddFileName, const WorkingPaths& paths) {
  LineFile exportFile;
  exportFile.OpenWrite(AddFileName);
  for (const ExportFile& file : kExportFiles) {
    if (!file.headerOnlyLine.empty() && AddFileName == paths.result + std::string(file.name)) {
      exportFile.WriteLine(file.headerOnlyLine);
    }
  }
  exportFile.Close();
}

}  // namespace kombiva
