/*
 * Moving a turn hands its handle over and leaves -1, so just one object releases it.
 */
#include "platform/folder_turn.h"

#include <utility>

namespace kombiva::platform {

FolderTurn::FolderTurn(FolderTurn&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FolderTurn& FolderTurn::operator=(FolderTurn&& other) noexcept {
  if (this != &other) {
    // Ends this turn first, else it stays held.
    Release();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

FolderTurn::~FolderTurn() { Release(); }

}  // namespace kombiva::platform
