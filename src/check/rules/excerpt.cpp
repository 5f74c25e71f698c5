#include "check/rules/excerpt.h"

#include "check/tables/csv_fields.h"

namespace kombiva::check {
namespace {

constexpr size_t kExcerptBytes = 40;

}  // namespace

std::string Excerpt(std::string_view value) {
  std::string text;
  while (!value.empty() && text.size() < kExcerptBytes) {
    size_t bad = FirstNonUtf8Byte(value.substr(0, 4));
    if (bad == 0) {
      text += "\xEF\xBF\xBD";
      value.remove_prefix(1);
      continue;
    }
    size_t take = 1;
    while (take < value.size() && (static_cast<unsigned char>(value[take]) & 0xC0) == 0x80) ++take;
    text += value.substr(0, take);
    value.remove_prefix(take);
  }
  if (!value.empty()) text += "…";
  return "„" + text + "“";
}

}  // namespace kombiva::check
