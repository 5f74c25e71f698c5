#include <algorithm>
#include <utility>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/utf16_win32.h"
#include "platform/windows_files.h"

namespace kombiva::platform {
namespace {

// ReadFile and WriteFile take at most a DWORD of bytes per call.
constexpr size_t kMostPerCall = size_t{1} << 30;

DWORD Disposition(File::Mode mode) {
  switch (mode) {
    case File::Mode::Read: return OPEN_EXISTING;
    case File::Mode::Create: return CREATE_ALWAYS;  // refuses a read-only file by itself
    case File::Mode::Append: return OPEN_EXISTING;
    case File::Mode::CreateNew: return CREATE_NEW;
  }
  return OPEN_EXISTING;
}

HANDLE Handle(void* handle) { return static_cast<HANDLE>(handle); }

// Creating a file that exists fails with "file exists" (80) here; the layers
// above know that condition as "already exists", its number everywhere else.
OsError OpenFailure(const std::string& path) {
  OsError error = LastOsError(path);
  return error.code() == ERROR_FILE_EXISTS ? MakeOsError(win::kAlreadyExists, error.path()) : error;
}

OVERLAPPED At(int64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(position) >> 32);
  return at;
}

}  // namespace

// Others may read the file while we hold it, but not write it; if another
// program already writes it, the system refuses with a sharing violation.
// The file system finds names regardless of letter case by itself. A pipe
// or a device is refused for reading: it may block or never end.
File::File(std::string_view path, Mode mode, Lookup) : path_(NativePath(path)) {
  DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_WRITE;
  HANDLE handle = ::CreateFileW(ToUtf16(path_).c_str(), access, FILE_SHARE_READ, nullptr, Disposition(mode),
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw OpenFailure(path_);
  handle_ = handle;
  if (mode == Mode::Read && ::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(std::exchange(handle_, nullptr));
    throw OsError(win::kAccessDenied, "not a regular file", path_);
  }
  if (mode == Mode::Append) position_ = Size();
}

File::File(File&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, nullptr)), position_(other.position_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_) ::CloseHandle(Handle(handle_));
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, nullptr);
    position_ = other.position_;
  }
  return *this;
}

File::~File() {
  if (handle_) ::CloseHandle(Handle(handle_));
}

bool File::IsOpen() const { return handle_ != nullptr; }

PathFacts File::Facts() const {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(Handle(handle_), &info)) throw LastOsError(path_);
  return FactsOfInformation(info);
}

size_t File::Read(void* data, size_t size) {
  if (!handle_) throw MakeOsError(win::kInvalidHandle);
  auto* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    DWORD wanted = static_cast<DWORD>(std::min(size - done, kMostPerCall));
    OVERLAPPED at = At(position_);
    if (!::ReadFile(Handle(handle_), bytes + done, wanted, &got, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      throw LastOsError(path_);
    }
    if (got == 0) break;
    done += got;
    position_ += got;
  }
  return done;
}

void File::Write(const void* data, size_t size) {
  if (!handle_) throw MakeOsError(win::kInvalidHandle);
  const auto* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    DWORD put = 0;
    DWORD wanted = static_cast<DWORD>(std::min(size - done, kMostPerCall));
    OVERLAPPED at = At(position_);
    if (!::WriteFile(Handle(handle_), bytes + done, wanted, &put, &at)) throw LastOsError(path_);
    if (put == 0) throw MakeOsError(win::kDiskFull, path_);
    done += put;
    position_ += put;
  }
}

void File::Seek(int64_t position) { position_ = position; }

int64_t File::Position() const { return position_; }

int64_t File::Size() const {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(Handle(handle_), &size)) throw LastOsError(path_);
  return size.QuadPart;
}

void File::SyncToDisk() {
  if (!::FlushFileBuffers(Handle(handle_))) throw LastOsError(path_);
}

void File::Close() {
  if (!handle_) return;
  if (!::CloseHandle(Handle(std::exchange(handle_, nullptr)))) throw LastOsError(path_);
}

}  // namespace kombiva::platform
