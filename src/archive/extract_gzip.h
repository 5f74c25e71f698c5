#pragma once

#include <string>

#include "archive/input_stream.h"
#include "archive/tar_unpacking.h"

namespace kombiva {

struct UnpackOptions {
  UnpackLimits limits;
  UnpackObserver observer;
};

// Unpacks a gzip-compressed or plain TAR file into the folder BasePath, which
// ends in a separator, as a stream: nothing of it is held in memory beyond
// a buffer. Throws kombiva::Error.
void ExtractGZip(const std::string& gzipfilename, const std::string& BasePath, const UnpackOptions& options = {});

}  // namespace kombiva
