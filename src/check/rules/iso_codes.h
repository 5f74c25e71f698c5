#pragma once

#include <span>
#include <string_view>

namespace kombiva::check {

// The codes an auditor's tools know, sorted: made from Debian's iso-codes
// by scripts/iso_codes_to_cpp.py into iso_codes_data.cpp.
extern const std::span<const std::string_view> kCountryCodes;   // ISO 3166-1 alpha-3
extern const std::span<const std::string_view> kCurrencyCodes;  // ISO 4217

bool IsCountryCode(std::string_view code);
bool IsCurrencyCode(std::string_view code);

}  // namespace kombiva::check
