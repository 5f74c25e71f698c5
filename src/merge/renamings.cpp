#include "merge/renamings.h"

#include <array>
#include <utility>

namespace kombiva {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kRenamings{{
    {"KEINE_UST_ZUORDNUMG", "KEINE_UST_ZUORDNUNG"},
    {"ZAHL_ART_NAME", "ZAHLART_NAME"},
    {"TSA_TA_VORGANGSART", "TSE_TA_VORGANGSART"},
    {"TSE_SERIAL_TSE_SIG_ALGO", "TSE_SERIAL;TSE_SIG_ALGO"},
}};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool MatchesAt(std::string_view text, size_t position, std::string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (UpperAscii(text[position + i]) != pattern[i]) return false;
  }
  return true;
}

}  // namespace

void ReplaceAllIgnoringCase(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty() || text.size() < pattern.size()) return;
  std::string result;
  size_t copied = 0;
  for (size_t i = 0; i + pattern.size() <= text.size();) {
    if (!MatchesAt(text, i, pattern)) {
      ++i;
      continue;
    }
    result.append(text, copied, i - copied).append(replacement);
    i += pattern.size();
    copied = i;
  }
  if (copied == 0) return;
  result.append(text, copied);
  text = std::move(result);
}

void ApplyRenamings(std::string& line) {
  // Every name to correct holds an underscore; most records hold none.
  if (line.find('_') == std::string::npos) return;
  for (const auto& [wrong, right] : kRenamings) ReplaceAllIgnoringCase(line, wrong, right);
}

}  // namespace kombiva
