#include "app/working_folders.h"

#include "platform/file_system.h"

namespace kombiva {

void DeleteFolder(const std::string& FolderName) {
  for (const auto& entry : platform::ListFolder(FolderName)) {
    if (!entry.isFolder) platform::RemoveFile(FolderName + entry.name);
  }
  platform::RemoveEmptyFolder(FolderName);
}

void PrepareWorkingFolders(const WorkingPaths& paths, const std::string& dataFolder) {
  DeleteFolder(paths.temp);
  // A certificate file left in temp2 by a run that never ended must not
  // feed this job's certificate.
  DeleteFolder(paths.temp2);
  DeleteFolder(paths.result);
  platform::CreateFolders(paths.temp);
  platform::CreateFolders(paths.result);
  for (const char* name : {"gdpdu-01-09-2004.dtd", "index.xml"}) {
    platform::CopyFileOver(dataFolder + name, paths.result + name);
  }
}

void RemoveWorkingFolders(const WorkingPaths& paths) {
  DeleteFolder(paths.temp);
  DeleteFolder(paths.temp2);
  DeleteFolder(paths.result);
}

}  // namespace kombiva
