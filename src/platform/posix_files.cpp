/*
 * Turns a stat into PathFacts and gives back to freshly created files and folders the owner access
 * that the umask took. The umask is read once and kept for the rest of the process.
 */
#include "platform/posix_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

namespace kombiva::platform {
namespace {

// Linux tells the umask in /proc; elsewhere it is read by setting it, which
// is safe only before other threads create files.
mode_t ReadUmask() {
  char buffer[4096];
  ssize_t length = -1;
  if (int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC); fd >= 0) {
    length = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
  }
  std::string_view status(buffer, length > 0 ? static_cast<size_t>(length) : 0);
  // The key is searched with its leading newline so that only a line start matches, and the +8
  // skips exactly "\nUmask:\t"; "Umask:\t0022" parses as octal 022, which is 18.
  if (size_t at = status.find("\nUmask:\t"); at != std::string_view::npos) {
    unsigned value = 0;
    const char* digits = status.data() + at + 8;
    // A failed parse falls through to the umask round trip below.
    if (std::from_chars(digits, status.data() + status.size(), value, 8).ec == std::errc()) {
      return static_cast<mode_t>(value);
    }
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

PathFacts FactsOfStat(const struct stat& info) {
  PathFacts facts;
  facts.kind = S_ISREG(info.st_mode) ? PathKind::File : S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
  if (facts.kind == PathKind::File) facts.size = info.st_size;
  facts.identified = true;
  facts.volume = info.st_dev;
  facts.index = info.st_ino;
  // Nanoseconds since the epoch: 5 s and 7 ns give 5000000007.
  facts.written = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return facts;
}

mode_t ProcessUmask() {
  // Function-local static, so it is initialised once, thread-safely; later umask changes are not
  // seen.
  static const mode_t mask = ReadUmask();
  return mask;
}

void KeepOwnerAccess(int fd, mode_t owner) {
  // Under umask 022 with owner 0600, 022 & 0600 is 0 and nothing happens; under 0222, 0222 & 0600
  // is 0200, so the owner bits are added to the mode, which 07777 keeps to permission bits.
  if ((ProcessUmask() & owner) == 0) return;
  struct stat info;
  if (::fstat(fd, &info) == 0) ::fchmod(fd, (info.st_mode & 07777) | owner);
}

void KeepOwnerAccess(const char* path, mode_t owner) {
  if ((ProcessUmask() & owner) == 0) return;
  struct stat info;
  // A link is left alone, since chmod would change whatever it points to.
  if (::lstat(path, &info) == 0 && !S_ISLNK(info.st_mode)) ::chmod(path, (info.st_mode & 07777) | owner);
}

}  // namespace kombiva::platform
