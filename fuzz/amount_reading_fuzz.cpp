// Reading amounts with the regional separators, and writing them back with
// two decimals: what is written reads back within a hundredth.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "merge/amount_reading.h"
#include "merge/amount_writing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kombiva::NumberFormat format = data[0] & 1 ? kombiva::NumberFormat{'.', ','} : kombiva::NumberFormat{',', '.'};
  if (data[0] & 2) format.thousandsSeparator = '\0';
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto value = kombiva::ReadAmount(text, format);
  if (!value || !std::isfinite(*value) || std::fabs(*value) >= 1e12) return 0;
  std::string written = kombiva::TwoDecimalText(*value, format.decimalSeparator);
  auto again = kombiva::ReadAmount(written, format);
  FUZZ_CHECK(again.has_value());
  // Within a hundredth: a 4 followed by 9s may round up (see TwoDecimalText).
  FUZZ_CHECK(std::fabs(*again - *value) <= 0.01 + 1e-9 * std::fabs(*value));
  if (auto hundredths = kombiva::HundredthsText(*value, format.decimalSeparator)) {
    FUZZ_CHECK(kombiva::ReadAmount(*hundredths, format).has_value());
  }
  return 0;
}
