/*
 * Holds a file as a lock by opening it with no sharing at all, so any second open, from this
 * process or another, fails with a sharing violation that TryAcquire reports as HeldElsewhere. The
 * handle is kept in the FileLock as an integer, with -1 meaning none. Content and SetContent read
 * and write at explicit offsets on that handle, so neither depends on a file pointer the other
 * moved. Release, called by the destructor and by move assignment, marks the file for deletion
 * when remove_ is set and then closes the handle.
 */
#include <utility>

#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/utf16_win32.h"

namespace kombiva::platform {
namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OVERLAPPED At(size_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position);
  return at;
}

}  // namespace

// Sharing nothing makes the open itself the lock; the system closes the
// handle when the process ends, however it ends. A link is opened as
// itself, and is no file to lock.
FileLock::Outcome FileLock::TryAcquire(const std::string& path, std::optional<FileLock>& lock, bool existingOnly) {
  HANDLE handle = ::CreateFileW(WideNativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                existingOnly ? OPEN_EXISTING : OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD code = ::GetLastError();
    if (code == ERROR_SHARING_VIOLATION) return Outcome::HeldElsewhere;
    if (existingOnly && (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)) return Outcome::Missing;
    throw LastOsError(NativePath(path));
  }
  // GetLastError must be read straight after the open: OPEN_ALWAYS sets ERROR_ALREADY_EXISTS when
  // the file was there, so created is true only when this open made it.
  bool created = !existingOnly && ::GetLastError() != ERROR_ALREADY_EXISTS;
  BY_HANDLE_FILE_INFORMATION info;
  // Pipes and devices fail the disk type check; because the link itself was opened, a link shows
  // the reparse-point attribute and is refused here too.
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    ::CloseHandle(handle);
    throw OsError(win::kAccessDenied, "not a regular file", NativePath(path));
  }
  // From here the FileLock owns the handle, and Release closes it.
  lock.emplace(FileLock(reinterpret_cast<std::intptr_t>(handle), path, created));
  return Outcome::Acquired;
}

// The moved-from lock is left with -1, so its destructor closes nothing.
FileLock::FileLock(FileLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      path_(std::move(other.path_)),
      created_(other.created_),
      remove_(other.remove_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // The lock's own handle is closed first, and its file deleted if marked, before the other's
    // handle is taken over.
    Release();
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
    created_ = other.created_;
    remove_ = other.remove_;
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

std::string FileLock::Content() const {
  std::string content;
  char piece[4096];
  for (;;) {
    DWORD got = 0;
    // Each read starts at the count gathered so far: after one full piece of 4096 bytes, the next
    // read asks at offset 4096.
    OVERLAPPED at = At(content.size());
    if (!::ReadFile(Handle(handle_), piece, sizeof piece, &got, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) return content;
      throw LastOsError(path_);
    }
    if (got == 0) return content;
    content.append(piece, got);
  }
}

void FileLock::SetContent(std::string_view content) {
  FILE_END_OF_FILE_INFO end{};
  // A zero-initialised end-of-file record sets the length to 0, so shorter new content leaves none
  // of the old bytes behind.
  if (!::SetFileInformationByHandle(Handle(handle_), FileEndOfFileInfo, &end, sizeof end)) throw LastOsError(path_);
  DWORD put = 0;
  OVERLAPPED at = At(0);
  // Empty content skips the write and leaves the file empty; a write that puts fewer bytes than
  // asked counts as a failure.
  if (!content.empty() &&
      (!::WriteFile(Handle(handle_), content.data(), static_cast<DWORD>(content.size()), &put, &at) ||
       put != content.size())) {
    throw LastOsError(path_);
  }
}

// Marked for deletion through its handle, so no other file of that name
// goes; the handle's end removes it.
void FileLock::Release() {
  // A handle of -1 means the lock was moved away or already released, so a second call does
  // nothing.
  if (handle_ == -1) return;
  if (remove_) {
    // The result of the marking is not checked; the handle is closed either way.
    FILE_DISPOSITION_INFO disposition{TRUE};
    ::SetFileInformationByHandle(Handle(handle_), FileDispositionInfo, &disposition, sizeof disposition);
  }
  ::CloseHandle(Handle(std::exchange(handle_, -1)));
}

}  // namespace kombiva::platform
