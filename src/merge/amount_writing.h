#pragma once

#include <optional>
#include <string>

namespace kombiva {

// The amount as a whole number of hundredths, n = v / (0.1 * 0.1) rounded to
// the nearest integer, ties to even, written with two decimals. Nothing when
// n doesn't fit in 64 bits.
std::optional<std::string> HundredthsText(double v, char decimalSeparator);

// The amount with two decimals, rounded from its decimal digits cut to 17
// significant places, with a 4 behind the cut rounding up when only 9s and
// two digits from 80 up follow: 2.675 gives 2.68 and 0.125 - 0.02 gives
// 0.11, unlike printf("%.2f").
std::string TwoDecimalText(double d, char decimalSeparator);

}  // namespace kombiva
