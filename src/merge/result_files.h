#pragma once

#include <map>
#include <memory>
#include <string>

#include "merge/line_file.h"

namespace kombiva {

// Opens the result file at `path` behind its last byte; a missing one is
// created empty first. Throws InOutError naming the file.
void OpenResultForAppending(LineFile& exportFile, const std::string& path);

// The result files of a run, each opened at its first merge and kept open
// until the merging is done. Only the merge writes them and they only grow,
// so opening them again for every input would ask the system what the run
// already knows.
class ResultFiles {
 public:
  ResultFiles() = default;
  ResultFiles(const ResultFiles&) = delete;
  ResultFiles& operator=(const ResultFiles&) = delete;

  // The file at `path`, open for appending.
  LineFile& ForAppending(const std::string& path);
  // Releases every file; throws the first failure after releasing them all.
  void CloseAll();
  // Releases every file, ignoring failures: the run has failed already.
  void Release() { files_.clear(); }

 private:
  std::map<std::string, std::unique_ptr<LineFile>> files_;
};

}  // namespace kombiva
