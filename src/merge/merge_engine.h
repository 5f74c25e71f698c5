#pragma once

#include <string>

#include "merge/merge_context.h"

namespace kombiva {

// The result file that an input file of this name feeds (see kExportFiles);
// a name outside the table feeds its own.
std::string ResultFileName(const std::string& FileName);

// Appends the lines of the temp folder's file `FileName` to its result
// file, each corrected on the way. `a` keeps the input's first line (the
// header); false drops it. Returns the number of lines written.
// Throws InOutError (naming the file), ConversionError.
int MergeFilesLines(const std::string& FileName, bool a, const MergeContext& context);

}  // namespace kombiva
