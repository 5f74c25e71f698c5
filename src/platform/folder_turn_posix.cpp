#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/file_system.h"
#include "platform/folder_turn.h"

namespace kombiva::platform {
namespace {

constexpr auto kAskEvery = std::chrono::milliseconds(20);

}  // namespace

// The folder itself is locked (flock), so every process that writes there
// meets the same lock, whatever path it took to the folder.
std::optional<FolderTurn> FolderTurn::Take(const std::string& folder, const std::function<bool()>& interrupted) {
  std::string native = NativePath(folder.empty() ? "." : folder);
  int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FolderTurn(-1);
  FolderTurn turn(fd);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return turn;
    if (interrupted && interrupted()) return std::nullopt;
    std::this_thread::sleep_for(kAskEvery);
  }
}

void FolderTurn::Release() {
  if (handle_ >= 0) ::close(static_cast<int>(std::exchange(handle_, -1)));
}

}  // namespace kombiva::platform
