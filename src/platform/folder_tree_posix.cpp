// Removing what a folder holds without ever leaving it: every step works on
// an open folder (openat, unlinkat) and refuses to pass through a link.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva::platform {
namespace {

class OpenFolder {
 public:
  explicit OpenFolder(int fd) : fd_(fd) {}
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  ~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

struct Entry {
  std::string name;
  bool isFolder = false;  // a real folder, not a link to one
};

std::vector<Entry> EntriesOf(int folderFd, const std::string& folderPath) {
  int listingFd = ::dup(folderFd);
  DIR* dir = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
  if (!dir) {
    if (listingFd >= 0) ::close(listingFd);
    throw LastOsError(folderPath);
  }
  std::vector<Entry> entries;
  while (dirent* found = ::readdir(dir)) {
    std::string name = found->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = found->d_type == DT_DIR;
    if (found->d_type == DT_UNKNOWN) {
      struct stat info;
      isFolder = ::fstatat(folderFd, found->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back({std::move(name), isFolder});
  }
  ::closedir(dir);
  return entries;
}

void EmptyOpenFolder(int folderFd, const std::string& folderPath, std::string_view keep) {
  for (const Entry& entry : EntriesOf(folderFd, folderPath)) {
    if (entry.name == keep) continue;
    std::string path = folderPath + entry.name;
    if (entry.isFolder) {
      OpenFolder sub(::openat(folderFd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.fd() < 0) throw LastOsError(path);
      EmptyOpenFolder(sub.fd(), path + "/", {});
    }
    if (::unlinkat(folderFd, entry.name.c_str(), entry.isFolder ? AT_REMOVEDIR : 0) != 0) throw LastOsError(path);
  }
}

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

void EmptyFolder(std::string_view folder, std::string_view keep) {
  std::string native = WithoutTrailingSeparator(NativePath(folder));
  OpenFolder open(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (open.fd() < 0) {
    if (errno == ENOENT) return;
    throw LastOsError(native);
  }
  EmptyOpenFolder(open.fd(), native + "/", keep);
}

// One call for a file or a link; a folder refuses unlink and is emptied.
void RemoveEntry(std::string_view path) {
  std::string native = WithoutTrailingSeparator(Normalize(path));
  if (::unlink(native.c_str()) == 0 || errno == ENOENT) return;
  if (errno != EISDIR && errno != EPERM) throw LastOsError(native);
  EmptyFolder(native);
  if (::rmdir(native.c_str()) != 0) throw LastOsError(native);
}

void RemoveFolderTree(std::string_view path) {
  try {
    EmptyFolder(path);
    RemoveEmptyFolder(path);
  } catch (const OsError&) {
    // Reports nothing: what stays is left for the next clean-up.
  }
}

}  // namespace kombiva::platform
