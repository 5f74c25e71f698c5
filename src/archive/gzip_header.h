#pragma once

#include "archive/stream.h"

namespace kombiva {

// Looks at the start of a file opened for reading. Returns false if it
// doesn't begin with the gzip signature (the input is then taken as it
// stands). Throws Error("Seek in deflate compressed stream failed.") if it
// does but its header is unusable: a method other than deflate, reserved
// flag bits set, or the file ending inside the header or the optional
// fields its flags announce. The header's check value is not verified here.
bool CheckGzipHeader(Stream& file);

}  // namespace kombiva
