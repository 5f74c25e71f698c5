#include "archive/crc32.h"

#include <libdeflate.h>

namespace kombiva {

// libdeflate's takes several bytes per step, with the processor's carry-less
// multiplication where there is one.
uint32_t Crc32(uint32_t crc, std::string_view bytes) { return libdeflate_crc32(crc, bytes.data(), bytes.size()); }

}  // namespace kombiva
