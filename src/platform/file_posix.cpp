#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva::platform {
namespace {

int OpenFlags(File::Mode mode) {
  switch (mode) {
    case File::Mode::Read: return O_RDONLY;
    case File::Mode::Create: return O_WRONLY | O_CREAT | O_TRUNC;
    case File::Mode::Append: return O_WRONLY | O_APPEND;
    case File::Mode::CreateNew: return O_WRONLY | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

}  // namespace

File::File(std::string_view path, Mode mode) : path_(NativePath(path)) {
  // Windows refuses to write to a file with the read-only attribute, even
  // for an administrator; without write permission bits we do the same.
  struct stat info;
  if (mode != Mode::Read && ::stat(path_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
      (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    throw MakeOsError(win::kAccessDenied);
  }
  int fd;
  do {
    fd = ::open(path_.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw LastOsError(path_);
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw MakeOsError(win::kAccessDenied);  // a folder is no file, as on Windows
  }
  fd_ = fd;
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
