#pragma once

#include <string>

#include "merge/number_format.h"

namespace kombiva {

// Rewrites the amounts of a transactions_vat.csv record with two decimals:
// field 6 (gross) and field 8 (VAT) as hundredths, field 7 (net) as gross
// minus VAT. Throws ConversionError naming field 6 or 8 when it is no
// number; the other fields stay as they are.
void CorrectAmounts(std::string& line, NumberFormat format);

}  // namespace kombiva
