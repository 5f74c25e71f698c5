#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "platform/replacement_file.h"

namespace kombiva {

// The file in a working base that one job at a time holds.
inline constexpr char kLockFileName[] = "kombiva.lock";

// The lock of a working base, held by one job at a time. Kombiva's lock
// file carries its mark, and while a file of the job's passes under a fresh
// name on its way to its place (platform::ReplacementFile), that name and
// the file's identity: the next job removes exactly that file if a kill
// left it there. A lock file of someone else's is used as a lock only: one
// with content is never written, an empty one only while a name passes;
// it stays. Kombiva's own goes with the lock.
class WorkingBaseLock final : public platform::PassingNames {
 public:
  // Takes the lock of the working base `base` (ending in a separator),
  // removing what a killed job left under passing names. Throws
  // WorkingFoldersBusy when another job holds it (it waits its turn), and
  // WorkingFolderRefused when the lock file can't be taken at all, naming
  // it: a job never works in folders that another could empty under it.
  static WorkingBaseLock Take(const std::string& base);
  // The same for a base a killed job may have left: nothing when its lock
  // file is missing, held or can't be taken.
  static std::optional<WorkingBaseLock> TakeLeftOver(const std::string& base);

  WorkingBaseLock(WorkingBaseLock&&) = default;
  WorkingBaseLock& operator=(WorkingBaseLock&&) = default;

  void Noted(const std::string& path, const platform::PathFacts& file) override;
  void Gone(const std::string& path) override;
  // What the lock file holds now, as a killed job would leave it; nobody
  // else can read it on Windows while it is held.
  std::string FileContent() const { return lock_.Content(); }

 private:
  struct Passing {
    std::string path;
    platform::PathFacts file;
  };

  explicit WorkingBaseLock(platform::FileLock lock);
  void RemoveLeftFiles(std::string_view notes);
  void WriteNotes();

  platform::FileLock lock_;
  bool ours_ = false;       // the file carries Kombiva's mark
  bool mayWrite_ = false;   // notes may be kept in the file
  std::vector<Passing> passing_;
};

}  // namespace kombiva
