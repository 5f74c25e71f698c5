/*
 * Writes each digest byte as two hex digits, high nibble first: 0xA5 becomes "a5".
 */
#include "platform/sha256.h"

namespace kombiva::platform {

std::string HexText(const Sha256Digest& digest) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace kombiva::platform
