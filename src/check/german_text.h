#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kombiva::check {

// How the Prüfbericht writes numbers, amounts and dates, the same on every
// machine whatever its regional settings.

// "„name“"
std::string Quoted(const std::string& text);

// "a", "a und b", "a, b und c"; or with other separators, "a; b; c"
std::string Listed(const std::vector<std::string>& items, const char* separator = ", ", const char* last = " und ");

// "1 Warnung", "28 Warnungen"
std::string Counted(int64_t count, std::string_view one, std::string_view many);

// 1234567 as "1.234.567"
std::string GroupedNumber(int64_t number);

// An amount in hundred-thousandths as "3.853.096,48 €", rounded to cents
// (a half cent away from zero).
std::string GermanAmount(int64_t amount);

// "2026-01-15", or a date and time that begins with it, as "15.01.2026";
// anything else as it stands.
std::string GermanDate(std::string_view iso);

}  // namespace kombiva::check
