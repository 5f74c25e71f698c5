#pragma once

namespace kombiva::platform {

// The decimal and thousands separators of the user's regional settings.
// A thousands separator that is not a single byte counts as none ('\0').
struct RegionalSeparators {
  char decimal = '.';
  char thousands = ',';
};

RegionalSeparators RegionalNumberSeparators();

}  // namespace kombiva::platform
