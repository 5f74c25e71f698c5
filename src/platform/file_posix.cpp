#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva::platform {
namespace {

int OpenFlags(File::Mode mode) {
  switch (mode) {
    case File::Mode::Read: return O_RDONLY;
    case File::Mode::Create: return O_WRONLY | O_CREAT;  // emptied once it is known to be writable
    case File::Mode::Append: return O_WRONLY | O_APPEND;
    case File::Mode::CreateNew: return O_WRONLY | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

bool IsReadOnly(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

}  // namespace

File::File(std::string_view path, Mode mode, Lookup lookup)
    : path_(lookup == Lookup::AsWritten ? std::string(path) : NativePath(path)) {
  int fd;
  do {
    fd = ::open(path_.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw LastOsError(path_);
  if (auto refusal = Refusal(fd, mode)) {
    ::close(fd);
    throw *refusal;
  }
  fd_ = fd;
}

// Why a file just opened can't be used as asked, if it can't.
std::optional<OsError> File::Refusal(int fd, Mode mode) const {
  struct stat info;
  if (::fstat(fd, &info) != 0) return LastOsError(path_);
  if (S_ISDIR(info.st_mode)) return MakeOsError(win::kAccessDenied);  // a folder is no file, as on Windows
  // Windows refuses to write to a file with the read-only attribute, even
  // for an administrator; without write permission bits we do the same.
  if (mode != Mode::Read && IsReadOnly(info)) return MakeOsError(win::kAccessDenied);
  if (mode == Mode::Create && info.st_size > 0 && ::ftruncate(fd, 0) != 0) return LastOsError(path_);
  return std::nullopt;
}

File::File(File&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

bool File::IsOpen() const { return fd_ >= 0; }

size_t File::Read(void* data, size_t size) {
  if (fd_ < 0) throw MakeOsError(win::kInvalidHandle);
  auto* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw LastOsError(path_);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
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
    if (n == 0) throw MakeOsError(win::kDiskFull);
    done += static_cast<size_t>(n);
  }
}

void File::Seek(int64_t position) {
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) throw LastOsError(path_);
}

int64_t File::Position() const {
  off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0) throw LastOsError(path_);
  return position;
}

int64_t File::Size() const {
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
