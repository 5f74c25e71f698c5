#include "archive/crc32.h"

#include <zlib.h>

#include <algorithm>

namespace kombiva {

// zlib takes at most a uInt of bytes per call.
uint32_t Crc32(uint32_t crc, std::string_view bytes) {
  constexpr size_t kMostPerCall = size_t{1} << 30;
  uLong running = crc;
  for (size_t at = 0; at < bytes.size(); at += kMostPerCall) {
    size_t n = std::min(bytes.size() - at, kMostPerCall);
    running = ::crc32(running, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n));
  }
  return static_cast<uint32_t>(running);
}

}  // namespace kombiva
