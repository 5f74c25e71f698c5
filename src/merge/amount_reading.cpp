/*
 * Reads amounts written with regional separators into doubles. ReadAmount first refuses text that
 * holds the thousands separator or a stray ".", then turns the decimal separator into ".", trims
 * the text and checks its shape with IsDecimalNumber. Only then does std::from_chars convert it,
 * which on its own would also accept "inf" and "nan".
 */
#include "merge/amount_reading.h"

#include <charconv>
#include <string>

namespace kombiva {
namespace {

// Bytes up to space and DEL count as blank, so tabs, CR and NUL around an amount are trimmed;
// bytes from 0x80 up stay and fail the shape check.
bool IsBlankOrControl(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view text, size_t position) {
  while (position < text.size() && IsDigit(text[position])) ++position;
  return position;
}

// Optional sign, digits with an optional "." and fraction digits (one digit
// at least), optional exponent: no "inf", "nan" or hexadecimal.
bool IsDecimalNumber(std::string_view text) {
  size_t position = 0;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
  size_t digitsBegin = position;
  position = SkipDigits(text, position);
  size_t digitCount = position - digitsBegin;
  if (position < text.size() && text[position] == '.') {
    size_t fractionBegin = ++position;
    position = SkipDigits(text, position);
    digitCount += position - fractionBegin;
  }
  // A lone sign or "." has no digit and is refused; "5." and ".5" pass, because digits on both
  // sides of the point count together.
  if (digitCount == 0) return false;
  if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
    ++position;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
    size_t exponentBegin = position;
    position = SkipDigits(text, position);
    // An "e" with no exponent digits, as in "1e" or "1e+", is refused.
    if (position == exponentBegin) return false;
  }
  return position == text.size();
}

}  // namespace

std::optional<double> ReadAmount(std::string_view text, NumberFormat format) {
  char decimal = format.decimalSeparator;
  char thousands = format.thousandsSeparator;
  // A thousands separator equal to the decimal one is not refused here; '\0' means none is set.
  if (thousands != '\0' && thousands != decimal && text.find(thousands) != std::string_view::npos) {
    return std::nullopt;
  }
  if (decimal != '.' && text.find('.') != std::string_view::npos) return std::nullopt;
  std::string number(text);
  // Only the first separator becomes "."; a second one stays and fails IsDecimalNumber, so "1,2,3"
  // read with ',' gives nothing.
  if (size_t point = number.find(decimal); point != std::string::npos) number[point] = '.';
  std::string_view trimmed = Trimmed(number);
  if (!IsDecimalNumber(trimmed)) return std::nullopt;
  // from_chars takes a leading '-' but not '+', so "+3,50" is read as "3.50".
  if (trimmed.front() == '+') trimmed.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  // An exponent too large for a double gives result_out_of_range, and so nothing rather than
  // infinity.
  if (error != std::errc() || end != trimmed.data() + trimmed.size()) return std::nullopt;
  return value;
}

}  // namespace kombiva
