#include <algorithm>
#include <utility>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/utf16_win32.h"

namespace kombiva::platform {
namespace {

// ReadFile and WriteFile take at most a DWORD of bytes per call.
constexpr size_t kMostPerCall = size_t{1} << 30;

DWORD Disposition(File::Mode mode) {
  switch (mode) {
    case File::Mode::Read:
    case File::Mode::ReadBehindWriter: return OPEN_EXISTING;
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

}  // namespace

// Others may read the file while we hold it, but not write it; if another
// program already writes it, the system refuses with a sharing violation.
// Reading behind our own writer shares everything, so that the writer may
// go on and rename or remove the file. The file system finds names
// regardless of letter case by itself.
File::File(std::string_view path, Mode mode, Lookup) : path_(NativePath(path)) {
  bool behindWriter = mode == Mode::ReadBehindWriter;
  DWORD access = mode == Mode::Read || behindWriter ? GENERIC_READ : GENERIC_WRITE;
  DWORD sharing = behindWriter ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
  HANDLE handle = ::CreateFileW(ToUtf16(path_).c_str(), access, sharing, nullptr, Disposition(mode),
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw OpenFailure(path_);
  handle_ = handle;
  if (mode == Mode::Append && !::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_END)) {
    OsError error = LastOsError(path_);
    ::CloseHandle(std::exchange(handle_, nullptr));
    throw error;
  }
}

File::File(File&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, nullptr)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_) ::CloseHandle(Handle(handle_));
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

File::~File() {
  if (handle_) ::CloseHandle(Handle(handle_));
}

bool File::IsOpen() const { return handle_ != nullptr; }

size_t File::Read(void* data, size_t size) {
  if (!handle_) throw MakeOsError(win::kInvalidHandle);
  auto* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    DWORD wanted = static_cast<DWORD>(std::min(size - done, kMostPerCall));
    if (!::ReadFile(Handle(handle_), bytes + done, wanted, &got, nullptr)) throw LastOsError(path_);
    if (got == 0) break;
    done += got;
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
    if (!::WriteFile(Handle(handle_), bytes + done, wanted, &put, nullptr)) throw LastOsError(path_);
    if (put == 0) throw MakeOsError(win::kDiskFull, path_);
    done += put;
  }
}

void File::Seek(int64_t position) {
  LARGE_INTEGER distance;
  distance.QuadPart = position;
  if (!::SetFilePointerEx(Handle(handle_), distance, nullptr, FILE_BEGIN)) throw LastOsError(path_);
}

int64_t File::Position() const {
  LARGE_INTEGER position;
  if (!::SetFilePointerEx(Handle(handle_), LARGE_INTEGER{}, &position, FILE_CURRENT)) throw LastOsError(path_);
  return position.QuadPart;
}

int64_t File::Size() const {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(Handle(handle_), &size)) throw LastOsError(path_);
  return size.QuadPart;
}

// The handle shares no deletion, so nobody removes the file while it is open.
bool File::TryLock() { return handle_ != nullptr; }

void File::SyncToDisk() {
  if (!::FlushFileBuffers(Handle(handle_))) throw LastOsError(path_);
}

void File::Close() {
  if (!handle_) return;
  if (!::CloseHandle(Handle(std::exchange(handle_, nullptr)))) throw LastOsError(path_);
}

}  // namespace kombiva::platform
