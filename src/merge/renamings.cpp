#include "merge/renamings.h"

#include <algorithm>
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

constexpr size_t kNone = std::string_view::npos;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool MatchesAt(std::string_view text, size_t position, std::string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (UpperAscii(text[position + i]) != pattern[i]) return false;
  }
  return true;
}

// The first place at or behind `from` where the pattern may begin. A byte of
// the pattern that is no letter (`anchor`) matches only itself, so where
// there is one, the candidates are found by searching for that byte.
size_t NextCandidate(std::string_view text, std::string_view pattern, size_t anchor, size_t from) {
  if (from + pattern.size() > text.size()) return kNone;
  if (anchor == kNone) return from;
  size_t found = text.find(pattern[anchor], from + anchor);
  if (found == kNone || found - anchor + pattern.size() > text.size()) return kNone;
  return found - anchor;
}

}  // namespace

void ReplaceAllIgnoringCase(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return;
  size_t anchor = static_cast<size_t>(std::find_if_not(pattern.begin(), pattern.end(), IsLetter) - pattern.begin());
  if (anchor == pattern.size()) anchor = kNone;
  std::string result;
  size_t copied = 0;
  for (size_t i = NextCandidate(text, pattern, anchor, 0); i != kNone;) {
    if (!MatchesAt(text, i, pattern)) {
      i = NextCandidate(text, pattern, anchor, i + 1);
      continue;
    }
    result.append(text, copied, i - copied).append(replacement);
    copied = i + pattern.size();
    i = NextCandidate(text, pattern, anchor, copied);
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
