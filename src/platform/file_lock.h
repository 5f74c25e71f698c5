#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kombiva::platform {

// An exclusive lock on a file, held by this process until the object goes,
// which removes the file too. The operating system drops the lock when the
// process ends, so a crash leaves no stale lock behind; the file itself may
// stay then.
class FileLock {
 public:
  enum class Outcome { Acquired, HeldElsewhere };

  // Creates the file if it is missing. HeldElsewhere when another holder has
  // it (also another object of this process). Throws OsError with the path
  // when the file can't be opened or locked for any other reason (a folder
  // has its name, no permission, a file system without locks): a caller
  // must not go on as if it held the lock.
  static Outcome TryAcquire(const std::string& path, std::optional<FileLock>& lock);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  FileLock(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void Release();

  std::intptr_t handle_ = -1;  // a file descriptor or a Windows handle
  std::string path_;
};

}  // namespace kombiva::platform
