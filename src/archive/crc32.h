#pragma once

#include <cstdint>
#include <string_view>

namespace kombiva {

// The CRC-32 of gzip and zlib, carried on over pieces: Crc32(0, a + b) is
// Crc32(Crc32(0, a), b).
uint32_t Crc32(uint32_t crc, std::string_view bytes);

}  // namespace kombiva
