#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "archive/input_stream.h"
#include "archive/stream.h"
#include "archive/tar_unpacking.h"
#include "archive/unpack_target.h"

namespace kombiva {

struct UnpackOptions {
  UnpackLimits limits;
  UnpackObserver observer;
  // Handed every byte of the input file once, in order, as it is read (to
  // hash it on the way); what lies behind the data the unpacking needs is
  // read for it at the end.
  std::function<void(std::string_view)> read = nullptr;
  // Gzip data and its content that fit into so many bytes together are
  // inflated at once (see InputStream); 0: always piece by piece.
  size_t inflateAtOnceBytes = 4 * 1024 * 1024;
};

// Unpacks an input's bytes, read from `raw`'s start, into `target`: gzip
// data is inflated on the way and its trailer checked. Throws kombiva::Error
// naming `inputName`; an input that lost its end never passes.
void UnpackInput(Stream& raw, UnpackTarget& target, const std::string& inputName, const UnpackOptions& options = {});

// Unpacks a gzip-compressed or plain TAR file into the folder BasePath, which
// ends in a separator, as a stream: nothing of it is held in memory beyond
// a buffer. Throws kombiva::Error.
void ExtractGZip(const std::string& gzipfilename, const std::string& BasePath, const UnpackOptions& options = {});
// The same into a target of the caller's.
void ExtractGZip(const std::string& gzipfilename, UnpackTarget& target, const UnpackOptions& options = {});

}  // namespace kombiva
