#pragma once

#include <cstddef>

namespace kombiva {

// The longest line the merge and the check hold whole. A register's line is
// a few hundred bytes, a TSE record with its certificate a few thousand; a
// longer one is no record of a daily export, and holding it would let one
// line take all the memory there is.
inline constexpr size_t kLineLimitBytes = size_t{16} << 20;

}  // namespace kombiva
