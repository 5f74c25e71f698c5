#pragma once

#include <cstdint>
#include <string_view>

namespace kombiva {

// The CRC-32 of gzip and zip, carried on from `crc` over `bytes`, so that
// Crc32(Crc32(0, a), b) == Crc32(0, a + b); 0 to begin with.
uint32_t Crc32(uint32_t crc, std::string_view bytes);

}  // namespace kombiva
