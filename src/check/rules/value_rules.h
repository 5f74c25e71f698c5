#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kombiva::check {

// What a column's values must be beyond the type and length the index
// gives: DSFinV-K's value lists, its flags, its formats of dates and codes.
enum class ValueKind : uint8_t {
  Any,
  Listed,        // one of `values` (value-list, value-case)
  Flag,          // "0" or "1" (value-list)
  VatKey,        // UST_SCHLUESSEL (vat-key, vat-key-unknown)
  DateTime,      // ISO date and time (date-format)
  Date,          // ISO date (date-format)
  CountryCode,   // ISO 3166 alpha-3 (code-format, code-unknown)
  CurrencyCode,  // ISO 4217 (code-format, code-unknown)
};

struct ValueRule {
  ValueKind kind = ValueKind::Any;
  bool mayBeEmpty = false;
  std::span<const std::string_view> values;  // for Listed
};

// The rule of a column of a table of the index.
ValueRule ValueRuleFor(std::string_view table, std::string_view column);

enum class ListMatch { Listed, OtherCase, Unlisted };
ListMatch MatchList(std::span<const std::string_view> values, std::string_view value);

// A UST_SCHLUESSEL above 0: 1 to 8 the standard keys, the special keys
// that Anlage 2 lists, 1000 and above a register's own rates; any other is
// unlisted.
enum class VatKeyClass { Standard, Special, Individual, Unlisted };
VatKeyClass ClassifyVatKey(int64_t key);

// Three capital letters.
bool IsThreeLetterCode(std::string_view text);

}  // namespace kombiva::check
