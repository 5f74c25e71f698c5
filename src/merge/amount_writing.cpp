#include "merge/amount_writing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace kombiva {
namespace {

// One unit in the last place above the double nearest to 0.01: amounts are
// divided by this value, not by 0.01.
constexpr double kHundredth = 0.1 * 0.1;
static_assert(kHundredth != 0.01);

// Decimal digits of a count of hundredths, without leading zeros, laid out
// as "<whole part><separator><two digits>".
std::string FixedText(std::string_view digits, bool negative, char decimalSeparator) {
  size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  std::string text(digits.substr(first));
  bool zero = text.empty();
  if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
  text.insert(text.size() - 2, 1, decimalSeparator);
  if (negative && !zero) text.insert(0, 1, '-');
  return text;
}

double RoundHalfEven(double x) {
  double below = std::floor(x);
  double rest = x - below;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) return below + 1.0;
  return below;
}

// |d| as 0.<digits> x 10^pointPosition, digits without leading or trailing
// zeros (empty for zero).
struct DigitString {
  std::string digits;
  int pointPosition = 0;
};

// The exact decimal expansion: a double with binary exponent e has at most
// 53 - e fraction digits, so fixed notation with that many is exact.
DigitString ExactDigits(double magnitude) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  int fractionDigits = std::clamp(53 - exponent, 0, 1074);
  char buffer[1500];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, fractionDigits).ptr;
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  size_t point = std::min(text.find('.'), text.size());
  DigitString result;
  result.digits.assign(text.substr(0, point));
  if (point < text.size()) result.digits.append(text.substr(point + 1));
  result.pointPosition = static_cast<int>(point);
  size_t first = std::min(result.digits.find_first_not_of('0'), result.digits.size());
  result.digits.erase(0, first);
  result.pointPosition -= static_cast<int>(first);
  result.digits.erase(result.digits.find_last_not_of('0') + 1);
  return result;
}

// Rounds to 17 significant digits, an exact tie to even. The zeros that a
// carry leaves at the end are dropped; zeros left by rounding down stay.
void RoundTo17Digits(DigitString& number) {
  std::string& digits = number.digits;
  if (digits.size() <= 17) return;
  char next = digits[17];
  bool tie = next == '5' && digits.size() == 18;
  bool up = next > '5' || (next == '5' && !tie) || (tie && (digits[16] - '0') % 2 == 1);
  digits.resize(17);
  if (!up) return;
  int i = 16;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i < 0) {
    digits.insert(0, 1, '1');
    ++number.pointPosition;
  } else {
    ++digits[i];
  }
  digits.erase(digits.find_last_not_of('0') + 1);
}

// After a 4 behind the cut: one or more 9s and then exactly two digits, the
// first of them 8 or 9, round up as well.
bool NinesTailRoundsUp(std::string_view tail) {
  if (tail.size() < 3) return false;
  char first = tail[tail.size() - 2];
  if (first != '8' && first != '9') return false;
  return tail.substr(0, tail.size() - 2).find_first_not_of('9') == std::string_view::npos;
}

// The digits of |d| x 100 cut after the second decimal, rounded as the
// digit behind the cut says.
std::string RoundedHundredths(const DigitString& number) {
  const std::string& digits = number.digits;
  int keep = number.pointPosition + 2;
  auto digitAt = [&](int i) { return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0'; };
  std::string kept = "0";
  for (int i = 0; i < keep; ++i) kept.push_back(digitAt(i));
  char behind = digitAt(keep);
  bool up = behind >= '5';
  if (behind == '4' && keep + 1 < static_cast<int>(digits.size())) {
    up = NinesTailRoundsUp(std::string_view(digits).substr(keep + 1));
  }
  if (up) {
    size_t i = kept.size() - 1;
    while (kept[i] == '9') kept[i--] = '0';  // the leading "0" stops the carry
    ++kept[i];
  }
  return kept;
}

}  // namespace

std::optional<std::string> HundredthsText(double v, char decimalSeparator) {
  double n = RoundHalfEven(v / kHundredth);
  if (!(std::fabs(n) < 9223372036854775808.0)) return std::nullopt;
  auto count = static_cast<int64_t>(n);
  uint64_t magnitude = count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  return FixedText(std::string_view(digits, static_cast<size_t>(end - digits)), count < 0, decimalSeparator);
}

std::string TwoDecimalText(double d, char decimalSeparator) {
  DigitString number = ExactDigits(std::fabs(d));
  RoundTo17Digits(number);
  return FixedText(RoundedHundredths(number), std::signbit(d), decimalSeparator);
}

}  // namespace kombiva
