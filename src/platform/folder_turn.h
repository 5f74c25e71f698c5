#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kombiva::platform {

// One Kombiva process at a time puts files in their place in a folder, and
// keeps its turn until the files that belong together (a total file and its
// Prüfbericht) are all there. The system ends a turn with its process.
class FolderTurn {
 public:
  // Waits for the turn in `folder`, asking `interrupted` every few
  // hundredths of a second; nothing when that said yes. Where the system
  // can't give turns in a folder (no locks on its file system), the turn
  // is taken as given.
  static std::optional<FolderTurn> Take(const std::string& folder, const std::function<bool()>& interrupted);

  FolderTurn(FolderTurn&& other) noexcept;
  FolderTurn& operator=(FolderTurn&& other) noexcept;
  FolderTurn(const FolderTurn&) = delete;
  FolderTurn& operator=(const FolderTurn&) = delete;
  ~FolderTurn();

 private:
  explicit FolderTurn(std::intptr_t handle) : handle_(handle) {}
  void Release();

  std::intptr_t handle_ = -1;  // the folder's descriptor, or a Windows mutex
};

}  // namespace kombiva::platform
