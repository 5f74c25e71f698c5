#include "app/temporary_working_base.h"

#include <optional>

#include "app/working_base_lock.h"
#include "app/working_folders.h"
#include "base/error.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

constexpr char kPrefix[] = "kombiva";

}  // namespace

TemporaryWorkingBase::TemporaryWorkingBase() {
  RemoveLeftTemporaryWorkingBases();
  try {
    path_ = platform::CreatePrivateTempFolder(kPrefix);
  } catch (const platform::OsError& error) {
    throw platform::WriteFailure("Unable to create folder \"" + error.path() + "\": " + error.text(), error,
                                 error.path());
  }
  try {
    PutWorkingFolderMarker(path_);
  } catch (const Error&) {
    platform::RemoveFolderTree(path_);
    throw;
  }
}

TemporaryWorkingBase::~TemporaryWorkingBase() { platform::RemoveFolderTree(path_); }

// A base whose job has just ended has no marker or no lock file any more:
// the marker is looked for again once the lock is held.
void RemoveLeftTemporaryWorkingBases() {
  for (const std::string& base : platform::PrivateTempFolders(kPrefix)) {
    if (!platform::FileExists(base + kWorkingFolderMarker)) continue;
    std::optional<WorkingBaseLock> lock = WorkingBaseLock::TakeLeftOver(base);
    if (!lock || !platform::FileExists(base + kWorkingFolderMarker)) continue;
    try {
      platform::EmptyFolder(base, kLockFileName);
    } catch (const platform::OsError&) {
      continue;  // what stays is tried again by the next run
    }
    lock.reset();
    platform::RemoveEmptyFolder(base);
  }
}

}  // namespace kombiva
