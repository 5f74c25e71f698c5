#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

#include "platform/file_lock.h"
#include "platform/file_system.h"

namespace kombiva::platform {

FileLock::Outcome FileLock::TryAcquire(const std::string& path, std::optional<FileLock>& lock) {
  int fd = ::open(NativePath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Outcome::Unavailable;
  // flock belongs to this open file, so a second open in the same process
  // is refused too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return Outcome::HeldElsewhere;
  }
  lock.emplace(FileLock(fd));
  return Outcome::Acquired;
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace kombiva::platform
