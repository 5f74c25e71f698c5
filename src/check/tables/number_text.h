#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kombiva::check {

// How a table writes numbers: its decimal symbol and digit grouping symbol
// ('\0' when it declares none).
struct NumberSymbols {
  char decimal = ',';
  char grouping = '.';
};

// A number as the index declares it: an optional minus, digits (grouped
// only in threes behind the first group), and optionally the decimal symbol
// followed by digits.
struct NumberText {
  bool valid = false;
  int decimals = 0;
};

NumberText ReadNumberText(std::string_view text, NumberSymbols symbols);

// Amounts are summed in hundred-thousandths, enough for every Accuracy of
// the index.
constexpr int kAmountDecimals = 5;
constexpr int64_t kAmountScale = 100000;  // 10^kAmountDecimals

// The amount of a valid number text; nullopt when it has more decimals than
// kAmountDecimals. Beyond the 64-bit range it stays at its end.
std::optional<int64_t> ScaledAmount(std::string_view text, NumberSymbols symbols);

// Whether a valid number text lies beyond ±10^15 (amount-range).
bool BeyondAmountRange(std::string_view text, NumberSymbols symbols);

// "-1234,5" style, with at least two decimals and no grouping.
std::string FormatScaledAmount(int64_t amount, char decimal = ',');

}  // namespace kombiva::check
