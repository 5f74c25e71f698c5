#include "check/rules/iso_codes.h"

#include <algorithm>

namespace kombiva::check {

bool IsCountryCode(std::string_view code) { return std::binary_search(kCountryCodes.begin(), kCountryCodes.end(), code); }

bool IsCurrencyCode(std::string_view code) {
  return std::binary_search(kCurrencyCodes.begin(), kCurrencyCodes.end(), code);
}

}  // namespace kombiva::check
