#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kombiva::check {

// A point in time as DSFinV-K writes it: "YYYY-MM-DDThh:mm:ss", optionally
// with a fraction of a second and then "Z" or an offset "+hh:mm"/"-hh:mm".
// A time without zone counts as if it were UTC, so that two local times
// compare as they read.
struct IsoDateTime {
  int64_t seconds = 0;      // since 1970-01-01T00:00:00, the offset taken off
  int32_t nanoseconds = 0;  // the fraction's first nine digits

  auto operator<=>(const IsoDateTime&) const = default;
};

// The time, when the text is one and names a real date and time of day.
std::optional<IsoDateTime> ReadIsoDateTime(std::string_view text);

// "YYYY-MM-DD", a real date.
bool IsIsoDate(std::string_view text);

}  // namespace kombiva::check
