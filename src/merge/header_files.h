#pragma once

#include <string>

#include "merge/working_paths.h"

namespace kombiva {

// Creates (or empties) the file `AddFileName`. When it is exactly the path
// in the result folder of a file that not every export carries (its
// `headerOnlyLine` in kExportFiles), letter case included, the file gets
// that header line. Throws InOutError.
void AddFile(const std::string& AddFileName, const WorkingPaths& paths);

}  // namespace kombiva
