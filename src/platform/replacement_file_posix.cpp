#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/replacement_file.h"

namespace kombiva::platform {
namespace {

constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The file systems and kernels that can't make a file without a name say
// so in one of these ways.
bool CantHideFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool IsReadOnly(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Only a regular file that may be written is replaced, as Windows does:
// rename would take the place of a link, a device node or a FIFO too.
void RefuseToReplace(const std::string& target) {
  struct stat info;
  if (::lstat(target.c_str(), &info) != 0) return;
  if (S_ISLNK(info.st_mode)) throw OsError(win::kAccessDenied, "a link has this name", target);
  if (!S_ISREG(info.st_mode) || IsReadOnly(info)) throw MakeOsError(win::kAccessDenied, target);
}

bool Names(const std::string& path, const struct stat& file) {
  struct stat named;
  return ::lstat(path.c_str(), &named) == 0 && named.st_dev == file.st_dev && named.st_ino == file.st_ino;
}

}  // namespace

// The file's folder is found in any letter case; the file takes the
// target's name as it is written there.
ReplacementFile::ReplacementFile(const std::string& target) : target_(NativePath(target)) {
  std::string folder = FolderOf(target_);
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) {
    hidden_ = true;
  } else if (!CantHideFiles(errno)) {
    throw LastOsError(target_);
  } else {
    for (int attempt = 1; fd < 0; ++attempt) {
      name_ = folder + FreshPassingName();
      fd = ::open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0 && (errno != EEXIST || attempt == kNameAttempts)) throw LastOsError(target_);
    }
  }
  file_ = File(fd, target_);
}

ReplacementFile::~ReplacementFile() {
  if (!placed_) Discard();
}

// A hidden file goes with its handle; a named one only while the name is
// still its own.
void ReplacementFile::Discard() noexcept {
  struct stat file;
  bool named = !name_.empty() && file_.IsOpen() && ::fstat(file_.fd_, &file) == 0 && Names(name_, file);
  if (named) ::unlink(name_.c_str());
  name_.clear();
}

// linkat can't replace a name, so a hidden file is linked in under a fresh
// name first and renamed from there. /proc/self/fd lets any user link it;
// AT_EMPTY_PATH asks for a privilege.
void ReplacementFile::ReplaceTarget(PassingNames* passing) {
  RefuseToReplace(target_);
  std::string passingName;  // the name a hidden file is linked in under
  PathFacts facts = file_.Facts();
  for (int attempt = 1; hidden_; ++attempt) {
    std::string name = FolderOf(target_) + FreshPassingName();
    if (passing) passing->Noted(name, facts);
    std::string fdPath = "/proc/self/fd/" + std::to_string(file_.fd_);
    int linked = ::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT) linked = ::linkat(file_.fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      passingName = name_ = name;
      hidden_ = false;
      break;
    }
    int error = errno;
    if (passing) passing->Gone(name);
    if (error != EEXIST || attempt == kNameAttempts) {
      errno = error;
      throw LastOsError(target_);
    }
  }
  if (::rename(name_.c_str(), target_.c_str()) != 0) {
    OsError error = LastOsError(target_);
    if (!passingName.empty()) {
      Discard();
      hidden_ = true;
      if (passing) passing->Gone(passingName);
    }
    throw error;
  }
  if (passing && !passingName.empty()) passing->Gone(passingName);
  Placed();
}

// A duplicate reads with pread, so that it never moves the writer's place.
File ReplacementFile::ReadingHandle() {
  int fd = ::fcntl(file_.fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) throw LastOsError(target_);
  File reading(fd, target_);
  reading.readsAtPosition_ = true;
  return reading;
}

}  // namespace kombiva::platform
