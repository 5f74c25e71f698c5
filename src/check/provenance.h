#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/correction.h"

namespace kombiva::check {

// A closing as an input's cashpointclosing.csv names it.
struct ClosingKeyText {
  std::string registerId;  // Z_KASSE_ID
  std::string created;     // Z_ERSTELLUNG
  std::string number;      // Z_NR
};

// One input of a merge, in the order chosen.
struct InputRecord {
  std::string path;  // as the user chose it
  int64_t size = -1;  // bytes as read; -1: not known
  std::string sha256;  // lower-case hex of the bytes as read; empty: not taken
  std::vector<ClosingKeyText> closings;  // the rows of its cashpointclosing.csv
};

// How often the merge made one kind of correction in one input, or in the
// files the run added.
struct CorrectionCount {
  CorrectionKind kind;
  std::string input;  // as the user chose it; empty: the files the run added
  int64_t count = 0;
  int64_t physicalLines = 0;
  double largestChangeCents = 0;
  CorrectionPlace first;
};

// Where a total file came from: its inputs, what the merge changed in
// them, and the file as written. A total file checked on its own has none.
struct Provenance {
  std::vector<InputRecord> inputs;
  std::vector<CorrectionCount> corrections;  // in the order they were made
  int64_t totalSize = -1;
  std::string totalSha256;
};

// Takes the records of an input's cashpointclosing.csv, as the merge reads
// them, and adds each one's closing to `closings`.
std::function<void(std::string_view)> CollectClosingKeys(std::vector<ClosingKeyText>& closings);

}  // namespace kombiva::check
