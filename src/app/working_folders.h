#pragma once

#include <string>

#include "merge/working_paths.h"

namespace kombiva {

// Empties a folder of its files and removes it if it is then empty.
// Subfolders are neither entered nor removed; nothing is reported.
void DeleteFolder(const std::string& FolderName);

// Before a job: temp, temp2 and result are emptied, temp and result created
// afresh, and index.xml and the DTD copied from `dataFolder` into result.
// Nothing is reported: what fails here shows up in the step that needs it.
void PrepareWorkingFolders(const WorkingPaths& paths, const std::string& dataFolder);

// The three folders, removed at the end of a run, whatever its outcome.
void RemoveWorkingFolders(const WorkingPaths& paths);

}  // namespace kombiva
