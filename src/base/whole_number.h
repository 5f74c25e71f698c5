#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kombiva {

// A whole number written as decimal digits alone: a Z_NR, a key, a size in
// a pax header. What these count is never negative, so a sign makes the
// text no number (a Z_NR of "-3" is a closing's name, not one before 1).
inline std::optional<int64_t> WholeNumber(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace kombiva
