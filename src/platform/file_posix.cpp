#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/posix_files.h"

namespace kombiva::platform {
namespace {

// A file to read is opened without waiting: what has its name may be a
// FIFO, which the open would wait on for a writer. It is refused then.
// A file to create is made anew where it can be, so that the open tells
// whether it did; one that exists is emptied once it is known writable.
int OpenFlags(File::Mode mode) {
  switch (mode) {
    case File::Mode::Read: return O_RDONLY | O_NONBLOCK;
    case File::Mode::Create:
    case File::Mode::CreateNew: return O_WRONLY | O_CREAT | O_EXCL;
    case File::Mode::Append: return O_WRONLY | O_APPEND;
  }
  return O_RDONLY;
}

bool IsReadOnly(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

int OpenRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Create opens what exists when it can't make it new.
int OpenAs(const std::string& path, File::Mode mode, bool& created) {
  int fd = OpenRetrying(path, OpenFlags(mode));
  created = fd >= 0 && (mode == File::Mode::Create || mode == File::Mode::CreateNew);
  if (fd < 0 && errno == EEXIST && mode == File::Mode::Create) fd = OpenRetrying(path, O_WRONLY);
  return fd;
}

}  // namespace

// An existing file is mostly named as it is written, so opening one tries
// that name first and looks for other letter case only when it is missing.
// A file to create must be looked for first, lest one in other letter case
// stay beside it. A caller that knows the name on disk says so.
File::File(std::string_view path, Mode mode, Lookup lookup) {
  bool creates = mode == Mode::Create || mode == Mode::CreateNew;
  bool created = false;
  int fd = -1;
  if (lookup == Lookup::AsWritten) {
    path_ = std::string(path);
    fd = OpenAs(path_, mode, created);
  } else if (!creates) {
    path_ = Normalize(path);
    fd = OpenAs(path_, mode, created);
  }
  if (fd < 0 && lookup != Lookup::AsWritten && (creates || errno == ENOENT || errno == ENOTDIR)) {
    path_ = NativePath(path);
    fd = OpenAs(path_, mode, created);
  }
  if (fd < 0) throw LastOsError(path_);
  if (auto refusal = Refusal(fd, mode, created)) {
    ::close(fd);
    throw *refusal;
  }
  fd_ = fd;
}

// Why a file just opened can't be used as asked, if it can't. One just made
// is empty, writable (whatever the umask) and no folder.
std::optional<OsError> File::Refusal(int fd, Mode mode, bool created) {
  if (created) {
    KeepOwnerAccess(fd, S_IRUSR | S_IWUSR);
    return std::nullopt;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) return LastOsError(path_);
  if (S_ISDIR(info.st_mode)) return MakeOsError(win::kAccessDenied, path_);  // a folder is no file, as on Windows
  if (!S_ISREG(info.st_mode)) return OsError(win::kAccessDenied, "not a regular file", path_);
  if (mode == Mode::Read) {
    readEnd_ = info.st_size;
    return std::nullopt;
  }
  // Windows refuses to write to a file with the read-only attribute, even
  // for an administrator; without write permission bits we do the same.
  if (IsReadOnly(info)) return MakeOsError(win::kAccessDenied, path_);
  if (mode == Mode::Create && info.st_size > 0 && ::ftruncate(fd, 0) != 0) return LastOsError(path_);
  return std::nullopt;
}

File::File(File&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      readEnd_(other.readEnd_),
      readPosition_(other.readPosition_),
      readsAtPosition_(other.readsAtPosition_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    readEnd_ = other.readEnd_;
    readPosition_ = other.readPosition_;
    readsAtPosition_ = other.readsAtPosition_;
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

bool File::IsOpen() const { return fd_ >= 0; }

PathFacts File::Facts() const {
  struct stat info;
  if (::fstat(fd_, &info) != 0) throw LastOsError(path_);
  return FactsOfStat(info);
}

size_t File::Read(void* data, size_t size) {
  if (fd_ < 0) throw MakeOsError(win::kInvalidHandle);
  if (readEnd_ >= 0) size = static_cast<size_t>(std::clamp<int64_t>(readEnd_ - readPosition_, 0, static_cast<int64_t>(size)));
  auto* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = readsAtPosition_ ? ::pread(fd_, bytes + done, size - done, readPosition_ + static_cast<off_t>(done))
                                 : ::read(fd_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw LastOsError(path_);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  readPosition_ += static_cast<int64_t>(done);
  return done;
}

void File::Write(const void* data, size_t size) {
  if (fd_ < 0) throw MakeOsError(win::kInvalidHandle);
  const auto* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw LastOsError(path_);
    if (n == 0) throw MakeOsError(win::kDiskFull, path_);
    done += static_cast<size_t>(n);
  }
}

void File::Seek(int64_t position) {
  if (!readsAtPosition_ && ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) throw LastOsError(path_);
  readPosition_ = position;
}

int64_t File::Position() const {
  if (readEnd_ >= 0 || readsAtPosition_) return readPosition_;
  off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0) throw LastOsError(path_);
  return position;
}

int64_t File::Size() const {
  if (readEnd_ >= 0) return readEnd_;
  struct stat info;
  if (::fstat(fd_, &info) != 0) throw LastOsError(path_);
  return info.st_size;
}

void File::SyncToDisk() {
  if (::fsync(fd_) != 0) throw LastOsError(path_);
}

void File::Close() {
  if (fd_ < 0) return;
  int result = ::close(std::exchange(fd_, -1));
  if (result != 0 && errno != EINTR) throw LastOsError(path_);
}

}  // namespace kombiva::platform
