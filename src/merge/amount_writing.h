#pragma once

#include <optional>
#include <string>

namespace kombiva {

// The amount as a whole number of hundredths, n = v / (0.1 * 0.1) rounded to
// the nearest integer, ties to even, written with two decimals. Nothing when
// n doesn't fit in 64 bits.
std::optional<std::string> HundredthsText(double v, char decimalSeparator);

// The amount with two decimals, rounded from its digits to 17 significant
// places the way the register's own software does (2.675 gives 2.68,
// 0.125 - 0.02 gives 0.11), which is not what printf("%.2f") gives here.
std::string TwoDecimalText(double d, char decimalSeparator);

}  // namespace kombiva
