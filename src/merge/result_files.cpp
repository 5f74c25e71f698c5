#include "merge/result_files.h"

#include <optional>

#include "merge/errors.h"
#include "platform/file.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

// A failure here shows when the file is opened for appending.
void CreateEmptyFile(const std::string& path) {
  try {
    platform::File(path, platform::File::Mode::CreateNew).Close();
  } catch (const platform::OsError&) {
  }
}

}  // namespace

// The result file is there from its second merge on, so appending is tried
// first; only a missing file is created, and then opened again.
void OpenResultForAppending(LineFile& exportFile, const std::string& path) {
  try {
    exportFile.OpenAppend(path);
    return;
  } catch (const InOutError& error) {
    if (error.code() != platform::win::kFileNotFound) throw;
  }
  CreateEmptyFile(path);
  exportFile.OpenAppend(path);
}

// A file that can't be opened leaves no entry behind.
LineFile& ResultFiles::ForAppending(const std::string& path) {
  if (auto known = files_.find(path); known != files_.end()) return *known->second;
  auto opened = std::make_unique<LineFile>();
  OpenResultForAppending(*opened, path);
  return *files_.emplace(path, std::move(opened)).first->second;
}

void ResultFiles::CloseAll() {
  std::optional<InOutError> failure;
  for (auto& [path, file] : files_) {
    try {
      file->Close();
    } catch (const InOutError& error) {
      if (!failure) failure = error;
    }
  }
  files_.clear();
  if (failure) throw *failure;
}

}  // namespace kombiva
