#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/correction.h"

namespace kombiva {

// The corrections the merge made in one input's files (or in the files a
// run adds), counted by kind, each kind with its first kPlacesKept places:
// a million corrections cost no more memory than a hundred.
class CorrectionLog {
 public:
  static constexpr size_t kPlacesKept = 100;

  // The places counted next lie in this file.
  void StartFile(std::string_view file) { file_ = file; }
  // Counts a correction at `line` of the current file; its place is kept
  // while the kind has fewer than kPlacesKept, its values shortened.
  // Returns the kind's tally, for its figures.
  CorrectionTally& Count(CorrectionKind kind, int64_t line, std::string_view before, std::string_view after);
  const CorrectionTally& Of(CorrectionKind kind) const { return tallies_[static_cast<size_t>(kind)]; }
  void Clear();

 private:
  std::string file_;
  std::array<CorrectionTally, kCorrectionKinds> tallies_;
};

// A value as a place shows it: at most about 60 bytes, its middle left out
// ("…"), cut between UTF-8 characters.
std::string ShortenedValue(std::string_view value);

}  // namespace kombiva
