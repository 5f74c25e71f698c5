/*
 * Counts corrections per kind and keeps a bounded list of their places, each value shortened for
 * display.
 */
#include "merge/correction_log.h"

namespace kombiva {
namespace {

constexpr size_t kValueHalf = 28;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

CorrectionTally& CorrectionLog::Count(CorrectionKind kind, int64_t line, std::string_view before,
                                      std::string_view after) {
  // The kind indexes the array directly, so every kind must lie below kCorrectionKinds.
  CorrectionTally& tally = tallies_[static_cast<size_t>(kind)];
  ++tally.count;
  // The count keeps rising past kPlacesKept; only the stored places stop.
  if (tally.places.size() < kPlacesKept) {
    tally.places.push_back({file_, line, ShortenedValue(before), ShortenedValue(after)});
  }
  return tally;
}

void CorrectionLog::Clear() { tallies_ = {}; }

// Head and tail both: a padded key and a carried certificate differ at
// their ends.
std::string ShortenedValue(std::string_view value) {
  // Values up to 59 bytes stay whole. A longer one keeps 28 bytes on each side of the three-byte
  // ellipsis, fewer where a cut would split a UTF-8 character.
  if (value.size() <= 2 * kValueHalf + 3) return std::string(value);
  size_t headEnd = kValueHalf;
  while (headEnd > 0 && IsContinuationByte(value[headEnd])) --headEnd;
  size_t tailBegin = value.size() - kValueHalf;
  while (tailBegin < value.size() && IsContinuationByte(value[tailBegin])) ++tailBegin;
  return std::string(value.substr(0, headEnd)) + "\xE2\x80\xA6" + std::string(value.substr(tailBegin));
}

}  // namespace kombiva
