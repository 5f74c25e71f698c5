#pragma once

#include <optional>
#include <string_view>

#include "merge/number_format.h"

namespace kombiva {

// The double nearest to an amount written with the regional separators:
// blanks and control characters around it are ignored, the thousands
// separator is not allowed, nor a "." unless it is the decimal separator.
// Nothing when the text is no number.
std::optional<double> ReadAmount(std::string_view text, NumberFormat format);

}  // namespace kombiva
