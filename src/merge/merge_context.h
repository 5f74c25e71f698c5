#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "merge/number_format.h"
#include "merge/working_paths.h"

namespace kombiva {

class ResultFiles;

// What the merge needs from the job around it.
struct MergeContext {
  WorkingPaths paths;
  NumberFormat numberFormat;
  // The certificate text of the last input's tse.csv. Lives as long as the
  // program; only GetLastCertificate writes it.
  std::string TSE_ZERTIFIKAT_new;
  // Told of a file whose rest behind a Ctrl-Z was left out, with its size.
  std::function<void(const std::string& fileName, int64_t bytes)> restIgnored;
  // Where a run keeps its result files open between inputs; without it,
  // each merge opens and releases its result file itself.
  ResultFiles* openResults = nullptr;
  // The input's files that the unpacking held in memory: the content of
  // the one of this name, or nothing, and then it is read from temp.
  std::function<std::optional<std::string_view>(const std::string& fileName)> heldInput;
};

}  // namespace kombiva
