/*
 * Checks number text against a table's decimal and grouping symbols and turns it into a
 * fixed-point amount. ReadNumberText checks the shape and counts the decimals. ScaledAmount relies
 * on that check, keeps the digits alone and pads the fraction to kAmountDecimals before parsing.
 * BeyondAmountRange compares the integer digits as text, so it is not bound by 64-bit limits.
 * FormatScaledAmount writes an amount back without grouping.
 */
#include "check/tables/number_text.h"

#include <charconv>
#include <limits>

namespace kombiva::check {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the digit run starting at `at`; zero at the end of the text or on a non-digit.
size_t DigitsFrom(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

// The integer part's end, or npos when its digits or grouping are wrong.
size_t IntegerPartEnd(std::string_view text, size_t at, char grouping) {
  size_t first = DigitsFrom(text, at);
  if (first == 0) return std::string_view::npos;
  size_t end = at + first;
  // Without grouping, or without a grouping symbol right after the first run, that run alone is
  // the integer part.
  if (grouping == '\0' || end >= text.size() || text[end] != grouping) return end;
  // A grouped number's first group has one to three digits: with '.', "1.234" passes and
  // "1234.567" fails.
  if (first > 3) return std::string_view::npos;
  while (end < text.size() && text[end] == grouping) {
    // Each grouping symbol needs exactly three digits after it; DigitsFrom counts the whole run,
    // so "1.2345" gives 4 and fails, as "1.23" does.
    if (DigitsFrom(text, end + 1) != 3) return std::string_view::npos;
    end += 4;
  }
  return end;
}


}  // namespace

NumberText ReadNumberText(std::string_view text, NumberSymbols symbols) {
  // Only a minus is skipped; a plus sign or a blank leaves no digit run and fails.
  size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t end = IntegerPartEnd(text, at, symbols.grouping);
  if (end == std::string_view::npos) return {};
  if (end == text.size()) return {true, 0};
  // Only the decimal symbol may follow the integer part, then at least one digit up to the end:
  // "12," and "12,5x" are invalid.
  if (text[end] != symbols.decimal) return {};
  size_t decimals = DigitsFrom(text, end + 1);
  if (decimals == 0 || end + 1 + decimals != text.size()) return {};
  return {true, static_cast<int>(decimals)};
}

std::optional<int64_t> ScaledAmount(std::string_view text, NumberSymbols symbols) {
  NumberText number = ReadNumberText(text, symbols);
  // The check before parsing ensures a nonempty text of minus, digits and symbols only; more than
  // five decimals can't be held exactly.
  if (!number.valid || number.decimals > kAmountDecimals) return std::nullopt;
  std::string digits;
  // Dropping every non-digit removes the minus and both symbols, and zero padding scales the
  // value: "-1.234,5" gives "12345" plus four zeros, 123450000.
  for (char c : text) {
    if (IsDigit(c)) digits += c;
  }
  digits.append(static_cast<size_t>(kAmountDecimals - number.decimals), '0');
  bool negative = text[0] == '-';
  int64_t amount = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
  // Too many digits clamp to the int64 end matching the sign.
  if (error == std::errc::result_out_of_range) {
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -amount : amount;
}

// 10^15 is "1" and 15 zeros in the integer part: more digits, or as many
// with another one or a fraction, lie beyond.
bool BeyondAmountRange(std::string_view text, NumberSymbols symbols) {
  constexpr size_t kLimitDigits = 16;
  // A text under 16 characters can't hold 16 integer digits.
  if (text.size() < kLimitDigits) return false;
  std::string integer;
  bool fraction = false;
  size_t at = text[0] == '-' ? 1 : 0;
  // Collects the integer digits up to the decimal symbol, leaving out leading zeros, the minus and
  // grouping symbols: "1.000.000.000.000.000" gives the 16 digits of 10^15.
  for (; at < text.size() && text[at] != symbols.decimal; ++at) {
    if (IsDigit(text[at]) && (!integer.empty() || text[at] != '0')) integer += text[at];
  }
  // Starts past the decimal symbol, or past the end when there is none. Only a nonzero digit
  // counts, so ",00" keeps 10^15 within range.
  for (++at; at < text.size(); ++at) fraction = fraction || text[at] != '0';
  // With other than 16 significant digits the count decides; with exactly 16, only 10^15 itself
  // with no nonzero fraction is within range.
  if (integer.size() != kLimitDigits) return integer.size() > kLimitDigits;
  return fraction || integer != "1000000000000000";
}

std::string FormatScaledAmount(int64_t amount, char decimal) {
  // Unsigned arithmetic gives INT64_MIN its magnitude, which negating an int64 can't hold.
  uint64_t magnitude = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude / kAmountScale);
  std::string text = (amount < 0 ? "-" : "") + std::string(buffer, end);
  // The remainder is padded to five digits on the left, then trailing zeros are cut down to two:
  // -123450 gives "-1,2345", remainder 500 gives "005", and 0 gives "0,00".
  std::string fraction(kAmountDecimals, '0');
  auto [fractionEnd, ignored] = std::to_chars(buffer, buffer + sizeof buffer, magnitude % kAmountScale);
  std::string_view digits(buffer, static_cast<size_t>(fractionEnd - buffer));
  fraction.replace(fraction.size() - digits.size(), digits.size(), digits);
  while (fraction.size() > 2 && fraction.back() == '0') fraction.pop_back();
  return text + decimal + fraction;
}

}  // namespace kombiva::check
