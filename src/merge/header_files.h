#pragma once

#include <array>
#include <string>
#include <string_view>

#include "merge/working_paths.h"

namespace kombiva {

// The files that not every export carries, with the header line a result
// file gets when no input had it.
struct HeaderOnlyFile {
  std::string_view name;
  std::string_view headerLine;
};

extern const std::array<HeaderOnlyFile, 4> kHeaderOnlyFiles;

// Creates (or empties) the file `AddFileName`. When it is exactly the path
// of one of the four files in the result folder, letter case included, the
// file gets that file's header line. Throws InOutError.
void AddFile(const std::string& AddFileName, const WorkingPaths& paths);

}  // namespace kombiva
