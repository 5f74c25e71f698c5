#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/input_stream.h"
#include "archive/stream.h"
#include "archive/tar_unpacking.h"
#include "archive/unpack_target.h"

namespace kombiva {

struct UnpackOptions {
  UnpackLimits limits;
  UnpackObserver observer;
  // Set by a caller that keeps the target folder: the files it holds.
  std::optional<std::vector<std::string>> targetHolds;
};

// Unpacks an input's bytes, read from `raw`'s start, into `target`: gzip
// data is inflated on the way and its trailer checked. Throws kombiva::Error
// naming `inputName`; an input that lost its end never passes.
void UnpackInput(Stream& raw, UnpackTarget& target, const std::string& inputName, const UnpackOptions& options = {});

// Unpacks a gzip-compressed or plain TAR file into the folder BasePath, which
// ends in a separator, as a stream: nothing of it is held in memory beyond
// a buffer. Throws kombiva::Error.
void ExtractGZip(const std::string& gzipfilename, const std::string& BasePath, const UnpackOptions& options = {});

}  // namespace kombiva
