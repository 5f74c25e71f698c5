#pragma once

namespace kombiva {

// How amounts are read and written: the separators of the user's regional
// settings, handed in by the caller rather than read from global state.
struct NumberFormat {
  char decimalSeparator = ',';
  char thousandsSeparator = '.';  // '\0' = no thousands separator
};

}  // namespace kombiva
