#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kombiva::platform {

// An exclusive lock on a file, held by this process until the object goes.
// The operating system drops the lock when the process ends, so a crash
// leaves no stale lock behind; the file itself stays then. The holder may
// keep notes in the file.
class FileLock {
 public:
  enum class Outcome { Acquired, HeldElsewhere, Missing };

  // Creates the file if it is missing (Missing instead when
  // `existingOnly`). HeldElsewhere when another holder has it (also another
  // object of this process). Throws OsError with the path when the file
  // can't be opened or locked for any other reason (a folder or a FIFO has
  // its name, no permission, a file system without locks): a caller must
  // not go on as if it held the lock. The open never waits, whatever has
  // the name, and follows no link.
  static Outcome TryAcquire(const std::string& path, std::optional<FileLock>& lock, bool existingOnly = false);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Whether this lock made the file.
  bool Created() const { return created_; }
  // What the file holds, and holding `content` instead. Throw OsError.
  std::string Content() const;
  void SetContent(std::string_view content);
  // The file is removed as the lock goes; otherwise it stays.
  void RemoveWhenReleased() { remove_ = true; }

 private:
  FileLock(std::intptr_t handle, std::string path, bool created)
      : handle_(handle), path_(std::move(path)), created_(created) {}
  void Release();

  std::intptr_t handle_ = -1;  // a file descriptor or a Windows handle
  std::string path_;
  bool created_ = false;
  bool remove_ = false;
};

}  // namespace kombiva::platform
