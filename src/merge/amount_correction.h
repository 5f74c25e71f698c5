#pragma once

#include <cstdint>
#include <string>

#include "merge/correction_log.h"
#include "merge/number_format.h"

namespace kombiva {

// Rewrites the amounts of a transactions_vat.csv record with two decimals:
// field 6 (gross) and field 8 (VAT) as hundredths, field 7 (net) as gross
// minus VAT; the other fields stay as they are. A record whose amounts
// change is counted in `log` at `lineNumber`, with the largest change and,
// where the net amount moved by more than half a cent, a count of its own.
// Throws ConversionError naming field 6 or 8 when it is no number, or
// UnexpectedSeparators when the line's separators seem the cause.
void CorrectAmounts(std::string& line, NumberFormat format, CorrectionLog& log, int64_t lineNumber);

}  // namespace kombiva
