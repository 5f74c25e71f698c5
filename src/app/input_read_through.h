#pragma once

#include <string>

#include "archive/extract_gzip.h"

namespace kombiva {

// Reads `input` through as the unpacking reads it (gzip, TAR headers, every
// entry to its end), keeping none of it. Throws what the unpacking throws.
void ReadThrough(const std::string& input, const UnpackOptions& options);

}  // namespace kombiva
