#include "check/tables/date_time_text.h"

#include <chrono>

namespace kombiva::check {
namespace {

// The unsigned number of exactly `digits` digits at `at`, or -1.
int Digits(std::string_view text, size_t at, size_t digits) {
  if (at + digits > text.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Days since 1970-01-01 of "YYYY-MM-DD" at the text's start.
std::optional<int64_t> DayOf(std::string_view text) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                   std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date).time_since_epoch().count();
}

// Seconds of "hh:mm:ss" or "hh:mm" (`withSeconds` false) at `at`.
std::optional<int64_t> TimeOfDay(std::string_view text, size_t at, bool withSeconds, int maxHour) {
  int hour = Digits(text, at, 2), minute = Digits(text, at + 3, 2);
  int second = withSeconds ? Digits(text, at + 6, 2) : 0;
  if (text.size() < at + 5 || text[at + 2] != ':' || (withSeconds && (text.size() < at + 8 || text[at + 5] != ':'))) {
    return std::nullopt;
  }
  if (hour < 0 || hour > maxHour || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  return hour * 3600 + minute * 60 + second;
}

}  // namespace

std::optional<IsoDateTime> ReadIsoDateTime(std::string_view text) {
  auto day = DayOf(text);
  if (!day || text.size() < 19 || text[10] != 'T') return std::nullopt;
  auto time = TimeOfDay(text, 11, true, 23);
  if (!time) return std::nullopt;
  IsoDateTime result{*day * 86400 + *time, 0};
  size_t at = 19;
  if (at < text.size() && text[at] == '.') {
    size_t digits = 0;
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
      if (digits < 9) result.nanoseconds = result.nanoseconds * 10 + (text[at] - '0');
    }
    if (digits == 0) return std::nullopt;
    for (; digits < 9; ++digits) result.nanoseconds *= 10;
  }
  if (at == text.size()) return result;
  if (text[at] == 'Z') return at + 1 == text.size() ? std::optional(result) : std::nullopt;
  if (text[at] != '+' && text[at] != '-') return std::nullopt;
  auto offset = TimeOfDay(text, at + 1, false, 14);
  if (!offset || at + 6 != text.size()) return std::nullopt;
  result.seconds -= text[at] == '+' ? *offset : -*offset;
  return result;
}

bool IsIsoDate(std::string_view text) { return text.size() == 10 && DayOf(text).has_value(); }

}  // namespace kombiva::check
