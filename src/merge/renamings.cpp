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

// Appends the text up to the end of the pattern's last occurrence to `out`,
// every occurrence replaced; found from left to right without overlaps.
// Returns where the last occurrence ends, 0 if there is none.
size_t ReplaceOccurrences(std::string_view text, std::string_view pattern, std::string_view replacement,
                          std::string& out, const Renamed* renamed) {
  size_t anchor = static_cast<size_t>(std::find_if_not(pattern.begin(), pattern.end(), IsLetter) - pattern.begin());
  if (anchor == pattern.size()) anchor = kNone;
  size_t copied = 0;
  for (size_t i = NextCandidate(text, pattern, anchor, 0); i != kNone;) {
    if (!MatchesAt(text, i, pattern)) {
      i = NextCandidate(text, pattern, anchor, i + 1);
      continue;
    }
    out.append(text, copied, i - copied).append(replacement);
    if (renamed && *renamed) (*renamed)(text.substr(i, pattern.size()), replacement);
    copied = i + pattern.size();
    i = NextCandidate(text, pattern, anchor, copied);
  }
  return copied;
}

// The same, and then the rest of the text, or of a piece all but what may
// begin an occurrence that runs past its end. Returns how much it took.
size_t ReplaceInto(std::string_view text, std::string_view pattern, std::string_view replacement, bool whole,
                   std::string& out, const Renamed* renamed) {
  size_t copied = ReplaceOccurrences(text, pattern, replacement, out, renamed);
  size_t open = text.size() >= pattern.size() ? text.size() - pattern.size() + 1 : 0;
  size_t taken = whole ? text.size() : std::max(copied, open);
  out.append(text, copied, taken - copied);
  return taken;
}

// Replaces in place, telling `renamed` of each occurrence.
void ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement, const Renamed* renamed) {
  std::string result;
  size_t copied = ReplaceOccurrences(text, pattern, replacement, result, renamed);
  if (copied == 0) return;
  result.append(text, copied);
  text = std::move(result);
}

}  // namespace

void ReplaceAllIgnoringCase(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (!pattern.empty()) ReplaceAll(text, pattern, replacement, nullptr);
}

void ApplyRenamings(std::string& line, const Renamed& renamed) {
  // Every name to correct holds an underscore; most records hold none.
  if (line.find('_') == std::string::npos) return;
  for (const auto& [wrong, right] : kRenamings) ReplaceAll(line, wrong, right, &renamed);
}

// Each renaming is a stage that keeps back what may begin its name, and
// hands the rest on to the next.
void RenamingsInPieces::Take(std::string_view piece, std::string& out) {
  std::string in(piece);
  for (size_t i = 0; i < kRenamings.size(); ++i) {
    std::string& kept = kept_[i];
    kept += in;
    in.clear();
    size_t taken = ReplaceInto(kept, kRenamings[i].first, kRenamings[i].second, false, in, renamed_);
    kept.erase(0, taken);
  }
  out = std::move(in);
}

void RenamingsInPieces::Finish(std::string& out) {
  std::string in;
  for (size_t i = 0; i < kRenamings.size(); ++i) {
    std::string& kept = kept_[i];
    kept += in;
    in.clear();
    ReplaceInto(kept, kRenamings[i].first, kRenamings[i].second, true, in, renamed_);
    kept.clear();
  }
  out = std::move(in);
}

}  // namespace kombiva
