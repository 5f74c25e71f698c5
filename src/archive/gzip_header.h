#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "archive/stream.h"

namespace kombiva {

enum class GzipHeader { None, Usable, Unusable };

// Reads a gzip member's header from its first byte on, as zlib does, from
// `next`, which gives the data's bytes one at a time (nullopt at its end).
// None: the data doesn't begin with the gzip signature. Unusable: a method
// other than deflate, reserved flag bits set, the data ending inside the
// header or the optional fields its flags announce, or, with `checkValue`,
// a header check value that isn't the low half of the header's CRC-32.
GzipHeader ReadGzipHeader(const std::function<std::optional<uint8_t>()>& next, bool checkValue);

// Looks at the start of a file opened for reading. Returns false if it
// doesn't begin with the gzip signature (the input is then taken as it
// stands). Throws Error("Seek in deflate compressed stream failed.") if its
// header is unusable; its check value is not verified here.
bool CheckGzipHeader(Stream& file);

}  // namespace kombiva
