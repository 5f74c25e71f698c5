#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva::platform {
namespace {

// Whether `path` still names the file open at `fd`: a holder removes the file
// as it lets go, and a lock on the removed file guards nothing.
bool StillNamed(int fd, const std::string& path) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

FileLock::Outcome FileLock::TryAcquire(const std::string& path, std::optional<FileLock>& lock) {
  std::string native = NativePath(path);
  for (;;) {
    int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw LastOsError(native);
    // flock belongs to this open file, so a second open in the same process
    // is refused too. Only "would block" means another holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) {
        ::close(fd);
        return Outcome::HeldElsewhere;
      }
      OsError error = LastOsError(native);
      ::close(fd);
      throw error;
    }
    if (StillNamed(fd, native)) {
      lock.emplace(FileLock(fd, native));
      return Outcome::Acquired;
    }
    ::close(fd);  // the holder let go between our open and our lock: again
  }
}

FileLock::FileLock(FileLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

// Removed while still held, so that nobody locks the file on its way out.
void FileLock::Release() {
  if (handle_ < 0) return;
  ::unlink(path_.c_str());
  ::close(static_cast<int>(std::exchange(handle_, -1)));
}

}  // namespace kombiva::platform
