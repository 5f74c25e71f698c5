#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/os_error.h"
#include "platform/utf16_win32.h"

namespace kombiva::platform {
namespace {

struct LocalFreer {
  void operator()(wchar_t* buffer) const { ::LocalFree(buffer); }
};

std::string CodeText(DWORD code) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  return "System error " + std::string(digits, end);
}

// The system's text for `code` in the user's language, without the line
// end and the full stop it comes with.
std::string SystemText(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::unique_ptr<wchar_t, LocalFreer> owner(buffer);
  std::wstring_view text(buffer, buffer ? length : 0);
  while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) text.remove_suffix(1);
  return text.empty() ? CodeText(code) : ToUtf8(text);
}

}  // namespace

// The error number is the system's own; the path is only named.
OsError LastOsError(const std::string& path) {
  DWORD code = ::GetLastError();
  return OsError(static_cast<int>(code), SystemText(code), path);
}

OsError MakeOsError(int code, std::string path) {
  return OsError(code, SystemText(static_cast<DWORD>(code)), std::move(path));
}

// The C library says why only in errno; its text is the library's own.
OsError LastStreamError(const std::string& name) {
  int error = errno;
  int code = error == ENOSPC ? win::kDiskFull : error == EACCES ? win::kAccessDenied : win::kGeneralFailure;
  return OsError(code, std::strerror(error), name);
}

}  // namespace kombiva::platform
