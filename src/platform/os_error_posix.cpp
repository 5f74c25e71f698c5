/*
 * Translates errno into the Windows error number that every OsError carries, so POSIX failures get
 * the same codes as on Windows, with strerror's text as the reason. MakeOsError goes the other
 * way, from a Windows number to an errno, only to get that text.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/os_error.h"

namespace kombiva::platform {
namespace {

// With no slash the parent is the current folder, taken as existing; "/a" checks "/", and
// "/tmp/x/y" checks "/tmp/x".
bool ParentFolderExists(const std::string& path) {
  auto cut = path.find_last_of('/');
  if (cut == std::string::npos) return true;
  std::string parent = cut == 0 ? "/" : path.substr(0, cut);
  struct stat info;
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int WindowsCode(int error, const std::string& path) {
  switch (error) {
    // ENOENT is split as Windows does: a missing file in an existing folder gives 2, a missing
    // folder on the way gives 3.
    case ENOENT: return ParentFolderExists(path) ? win::kFileNotFound : win::kPathNotFound;
    case ENOTDIR: return win::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return win::kAccessDenied;
    case EMFILE:
    case ENFILE: return win::kTooManyOpenFiles;
    case EBADF: return win::kInvalidHandle;
    case EROFS: return win::kWriteProtect;
    case EBUSY:
    case ETXTBSY: return win::kSharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return win::kDiskFull;
    case EINVAL:
    case EILSEQ: return win::kInvalidName;
    case ENOTEMPTY: return win::kDirNotEmpty;
    case EEXIST: return win::kAlreadyExists;
    case ENAMETOOLONG: return win::kFilenameTooLong;
    // Any unlisted errno becomes a general failure.
    default: return win::kGeneralFailure;
  }
}

int ErrnoOf(int code) {
  switch (code) {
    case win::kFileNotFound: return ENOENT;
    case win::kPathNotFound: return ENOTDIR;
    case win::kTooManyOpenFiles: return EMFILE;
    case win::kAccessDenied: return EACCES;
    case win::kInvalidHandle: return EBADF;
    case win::kWriteProtect: return EROFS;
    case win::kSharingViolation: return EBUSY;
    case win::kDiskFull: return ENOSPC;
    case win::kInvalidName: return EINVAL;
    case win::kDirNotEmpty: return ENOTEMPTY;
    case win::kAlreadyExists: return EEXIST;
    case win::kFilenameTooLong: return ENAMETOOLONG;
    default: return EIO;
  }
}

}  // namespace

OsError LastOsError(const std::string& path) {
  // errno is read first, because the stat in ParentFolderExists may overwrite it.
  int error = errno;
  return OsError(WindowsCode(error, path), std::strerror(error), path);
}

OsError MakeOsError(int code, std::string path) { return OsError(code, std::strerror(ErrnoOf(code)), std::move(path)); }

OsError LastStreamError(const std::string& name) { return LastOsError(name); }

}  // namespace kombiva::platform
