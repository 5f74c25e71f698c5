#include <utility>

#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/utf16_win32.h"

namespace kombiva::platform {
namespace {

// INVALID_HANDLE_VALUE is -1 as well, so "no handle" is the same either way.
void CloseLockHandle(std::intptr_t handle) {
  if (handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace

// Sharing nothing makes the open itself the lock; the system closes the
// handle when the process ends, however it ends, and the file goes with it.
FileLock::Outcome FileLock::TryAcquire(const std::string& path, std::optional<FileLock>& lock) {
  HANDLE handle = ::CreateFileW(WideNativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_SHARING_VIOLATION) return Outcome::HeldElsewhere;
    throw LastOsError(NativePath(path));
  }
  lock.emplace(FileLock(reinterpret_cast<std::intptr_t>(handle), path));
  return Outcome::Acquired;
}

FileLock::FileLock(FileLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

// The handle deletes the file as it closes.
void FileLock::Release() { CloseLockHandle(std::exchange(handle_, -1)); }

}  // namespace kombiva::platform
