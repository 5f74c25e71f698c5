#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/posix_files.h"

namespace kombiva::platform {
namespace {

// Whether `path` still names the file open at `fd`: a holder removes the file
// as it lets go, and a lock on the removed file guards nothing.
bool StillNamed(int fd, const std::string& path) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// A new file where there is none, else the one there; -1 with errno set.
int OpenOrCreate(const std::string& path, bool existingOnly, bool& created) {
  for (;;) {
    created = !existingOnly;
    int fd = existingOnly ? -1 : ::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || (!existingOnly && errno != EEXIST)) return fd;
    created = false;
    fd = ::open(path.c_str(), kOpenFlags);
    if (fd >= 0 || errno != ENOENT || existingOnly) return fd;  // else gone meanwhile: make it
  }
}

}  // namespace

FileLock::Outcome FileLock::TryAcquire(const std::string& path, std::optional<FileLock>& lock, bool existingOnly) {
  std::string native = NativePath(path);
  for (;;) {
    bool created = false;
    int fd = OpenOrCreate(native, existingOnly, created);
    if (fd < 0 && existingOnly && errno == ENOENT) return Outcome::Missing;
    if (fd < 0) throw LastOsError(native);
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      throw OsError(win::kAccessDenied, "not a regular file", native);
    }
    if (created) KeepOwnerAccess(fd, S_IRUSR | S_IWUSR);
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
      lock.emplace(FileLock(fd, native, created));
      return Outcome::Acquired;
    }
    ::close(fd);  // the holder let go between our open and our lock: again
  }
}

FileLock::FileLock(FileLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      path_(std::move(other.path_)),
      created_(other.created_),
      remove_(other.remove_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
    created_ = other.created_;
    remove_ = other.remove_;
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

std::string FileLock::Content() const {
  std::string content;
  char piece[4096];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(static_cast<int>(handle_), piece, sizeof piece, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw LastOsError(path_);
    if (n == 0) return content;
    content.append(piece, static_cast<size_t>(n));
    at += n;
  }
}

void FileLock::SetContent(std::string_view content) {
  int fd = static_cast<int>(handle_);
  if (::ftruncate(fd, 0) != 0) throw LastOsError(path_);
  for (size_t done = 0; done < content.size();) {
    ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw n < 0 ? LastOsError(path_) : MakeOsError(win::kDiskFull, path_);
    done += static_cast<size_t>(n);
  }
}

// Removed while still held, so that nobody locks the file on its way out.
void FileLock::Release() {
  if (handle_ < 0) return;
  if (remove_ && StillNamed(static_cast<int>(handle_), path_)) ::unlink(path_.c_str());
  ::close(static_cast<int>(std::exchange(handle_, -1)));
}

}  // namespace kombiva::platform
