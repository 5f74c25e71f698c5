#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "merge/number_format.h"

namespace kombiva {

// The separators a line of a CSV file seems to use.
struct SeparatorsSeen {
  char field = ';';
  char decimal = '\0';    // '\0': none seen
  char thousands = '\0';  // '\0': none seen
};

// Why the amount `text` of a transactions_vat.csv record `line` may not
// have been read with `format`: the line's fields seem divided by another
// separator than ";", or the amount seems written with another decimal
// separator or with a thousands separator. Nothing when neither seems so,
// as for a text that is no number in any form.
std::optional<SeparatorsSeen> SeparatorsThatDiffer(std::string_view line, std::string_view text, NumberFormat format);

// "the field separator "|" and the decimal separator ".""
std::string SeparatorsText(const SeparatorsSeen& seen);
// "fields divided by ";", the decimal separator "," and the thousands separator ".""
std::string SeparatorsText(NumberFormat format);

}  // namespace kombiva
