#include "check/verdict/german_text.h"

#include "check/tables/number_text.h"

namespace kombiva::check {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string GroupedMagnitude(uint64_t magnitude) {
  std::string digits = std::to_string(magnitude);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  return grouped;
}

uint64_t Magnitude(int64_t number) {
  return number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
}

}  // namespace

std::string Counted(int64_t count, const Words& words) {
  std::string text(count == 1 ? words.one : words.many);
  if (size_t at = text.find('#'); at != std::string::npos) text.replace(at, 1, GroupedNumber(count));
  return text;
}

std::string_view Singular(const Words& words) {
  return words.one.starts_with("# ") ? words.one.substr(2) : words.one;
}

const Words& SeverityWords(Severity severity) {
  switch (severity) {
    case Severity::Error: return words::kError;
    case Severity::Warning: return words::kWarning;
    case Severity::Note: break;
  }
  return words::kNote;
}

std::string_view SeverityGermanName(Severity severity) { return Singular(SeverityWords(severity)); }

std::string Quoted(std::string_view text) { return "„" + std::string(text) + "“"; }

std::string Listed(const std::vector<std::string>& items, const char* separator, const char* last) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? last : separator;
    text += items[i];
  }
  return text;
}

std::string GroupedNumber(int64_t number) { return (number < 0 ? "-" : "") + GroupedMagnitude(Magnitude(number)); }

std::string GermanAmount(int64_t amount) {
  constexpr uint64_t kPerCent = kAmountScale / 100;
  uint64_t cents = (Magnitude(amount) + kPerCent / 2) / kPerCent;
  std::string fraction = std::to_string(cents % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return (amount < 0 && cents > 0 ? "-" : "") + GroupedMagnitude(cents / 100) + "," + fraction + " €";
}

std::string GermanDate(std::string_view iso) {
  bool isDate = iso.size() >= 10 && iso[4] == '-' && iso[7] == '-' && IsDigit(iso[0]) && IsDigit(iso[1]) &&
                IsDigit(iso[2]) && IsDigit(iso[3]) && IsDigit(iso[5]) && IsDigit(iso[6]) && IsDigit(iso[8]) &&
                IsDigit(iso[9]) && (iso.size() == 10 || iso[10] == 'T' || iso[10] == ' ');
  if (!isDate) return std::string(iso);
  return std::string(iso.substr(8, 2)) + "." + std::string(iso.substr(5, 2)) + "." + std::string(iso.substr(0, 4));
}

}  // namespace kombiva::check
