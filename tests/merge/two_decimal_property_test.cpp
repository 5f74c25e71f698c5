#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "merge/amount_writing.h"

namespace kombiva {
namespace {

// Decimal digits, least significant first, of a non-negative big integer.
using BigDecimal = std::vector<uint32_t>;

void Multiply(BigDecimal& number, uint64_t factor) {
  uint64_t carry = 0;
  for (uint32_t& digit : number) {
    uint64_t product = digit * factor + carry;
    digit = static_cast<uint32_t>(product % 10);
    carry = product / 10;
  }
  for (; carry > 0; carry /= 10) number.push_back(static_cast<uint32_t>(carry % 10));
}

// The exact decimal value of |d| = m * 2^e, by integer arithmetic: digits
// (most significant first, no leading or trailing zeros) and the number of
// them before the decimal point.
std::string ExactDigits(double d, int& pointPosition) {
  int exponent = 0;
  double fraction = std::frexp(std::fabs(d), &exponent);
  auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  int e = exponent - 53;
  BigDecimal number;
  for (uint64_t m = mantissa; m > 0; m /= 10) number.push_back(static_cast<uint32_t>(m % 10));
  int fractionDigits = 0;
  for (; e > 0; --e) Multiply(number, 2);
  // m * 2^-k = m * 5^k / 10^k
  for (; e < 0; ++e, ++fractionDigits) Multiply(number, 5);
  std::string digits;
  for (auto it = number.rbegin(); it != number.rend(); ++it) digits.push_back(static_cast<char>('0' + *it));
  pointPosition = static_cast<int>(digits.size()) - fractionDigits;
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "";
  pointPosition -= static_cast<int>(first);
  digits = digits.substr(first);
  return digits.substr(0, digits.find_last_not_of('0') + 1);
}

// Adds one unit in the last place; true when the carry runs out of the front.
bool Increment(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

std::string Reference(double d) {
  int point = 0;
  std::string digits = ExactDigits(d, point);
  if (digits.size() > 17) {
    std::string rest = digits.substr(17);
    digits.resize(17);
    bool above = rest > "5";  // rest has no trailing zeros
    bool tie = rest == "5";
    if (above || (tie && (digits.back() - '0') % 2 == 1)) {
      if (Increment(digits)) ++point;
      while (!digits.empty() && digits.back() == '0') digits.pop_back();
    }
  }
  // Pad so that the digits run from the units... to at least three places
  // behind the point.
  if (point < 1) {
    digits.insert(0, static_cast<size_t>(1 - point), '0');
    point = 1;
  }
  if (static_cast<int>(digits.size()) < point + 3) digits.resize(static_cast<size_t>(point + 3), '0');
  std::string kept = digits.substr(0, static_cast<size_t>(point + 2));
  std::string tail = digits.substr(static_cast<size_t>(point + 2));
  static const std::regex fourThenNines("4(9+)[89][0-9]");
  if (tail[0] >= '5' || std::regex_match(tail, fourThenNines)) Increment(kept);
  bool zero = kept.find_first_not_of('0') == std::string::npos;
  size_t first = std::min(kept.find_first_not_of('0'), kept.size() - 3);
  kept = kept.substr(first);
  std::string text = kept.substr(0, kept.size() - 2) + "." + kept.substr(kept.size() - 2);
  return (std::signbit(d) && !zero ? "-" : "") + text;
}

TEST(TwoDecimalPropertyTest, MatchesAnExactComputationOverManyValues) {
  std::mt19937_64 random(20260102);
  std::uniform_int_distribution<int64_t> amount(-10'000'000, 10'000'000);
  std::uniform_int_distribution<int> decimals(0, 4);
  std::uniform_int_distribution<int> nudge(-3, 3);
  std::uniform_int_distribution<int> exponent(-40, 60);
  std::uniform_int_distribution<uint64_t> mantissa(0, (uint64_t{1} << 52) - 1);
  auto scaled = [&] { return static_cast<double>(amount(random)) / std::pow(10.0, decimals(random)); };
  // Decimals like x.yy4999 or x.yy49998: the digits right at the rule's edge.
  auto nearFourNines = [&] {
    std::string text = std::to_string(std::abs(amount(random)) / 100) + "." + std::to_string(10 + random() % 90) + "4";
    text.append(1 + random() % 4, '9');
    text += std::to_string(10 + random() % 90);
    if (random() % 2) text.insert(0, "-");
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  };
  int failures = 0;
  for (int i = 0; i < 30000 && failures < 10; ++i) {
    double d = 0;
    switch (i % 4) {
      case 0:  // a difference of amounts as the registers write them
        d = scaled() - scaled();
        break;
      case 1: {  // close to a tie at the third decimal
        d = static_cast<double>(amount(random)) / 1000.0 + 0.0005;
        for (int steps = nudge(random); steps != 0; steps -= steps > 0 ? 1 : -1) {
          d = std::nextafter(d, steps > 0 ? INFINITY : -INFINITY);
        }
        break;
      }
      case 2:
        d = nearFourNines();
        break;
      default:  // any double of a wide range
        d = std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa(random)), -52), exponent(random));
        if (random() % 2) d = -d;
    }
    std::string expected = Reference(d);
    if (TwoDecimalText(d, '.') != expected) {
      ++failures;
      ADD_FAILURE() << "value " << std::hexfloat << d << ": got " << TwoDecimalText(d, '.') << ", expected "
                    << expected;
    }
  }
}

TEST(TwoDecimalPropertyTest, ReferenceAgreesWithTheDescribedExamples) {
  EXPECT_EQ(Reference(2.675), "2.68");
  EXPECT_EQ(Reference(741.949 - 724.124), "17.82");
  EXPECT_EQ(Reference(1.234999), "1.24");
  EXPECT_EQ(Reference(0.125 - 0.02), "0.11");
  EXPECT_EQ(Reference(0.1 - 0.3), "-0.20");
}

}  // namespace
}  // namespace kombiva
