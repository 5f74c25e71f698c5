/*
 * Windows versions of the shared test helpers. Paths go through platform::WideNativePath into the
 * wide API calls, and failures throw std::runtime_error. There is no file size limit here: the
 * FileSizeLimit constructor throws, so tests must skip before making one. ReadOnlyFilesAreRefused
 * tests a real read-only file once and keeps the answer.
 */
#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "platform/file_system.h"
#include "platform/os_error.h"
#include "support/test_support.h"

namespace kombiva::test {

void MakeReadOnly(const std::string& path) {
  std::wstring wide = platform::WideNativePath(path);
  DWORD attributes = ::GetFileAttributesW(wide.c_str());
  // The read-only bit is added to the file's existing attributes, so the other attributes stay as
  // they were.
  if (attributes == INVALID_FILE_ATTRIBUTES || !::SetFileAttributesW(wide.c_str(), attributes | FILE_ATTRIBUTE_READONLY)) {
    throw std::runtime_error("cannot make read-only: " + path);
  }
}

void SetLastWriteTime(const std::string& path, int64_t seconds, int nanoseconds) {
  // FILE_FLAG_BACKUP_SEMANTICS lets folders be opened as well as files.
  HANDLE file = ::CreateFileW(platform::WideNativePath(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  // FILETIME counts 100 ns steps since 1601-01-01.
  constexpr int64_t kUnixEpochInTicks = 116444736000000000;
  // For example, seconds 0 and nanoseconds 150 give 116444736000000000 + 1 ticks; the remaining 50
  // ns are dropped.
  uint64_t ticks = static_cast<uint64_t>(kUnixEpochInTicks + seconds * 10000000 + nanoseconds / 100);
  // The low 32 bits come first, then the high 32 bits.
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  bool set = ::SetFileTime(file, nullptr, nullptr, &time);
  ::CloseHandle(file);
  if (!set) throw std::runtime_error("cannot set the time of " + path);
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  // cmd /c takes off the first and the last quote of its line: these two.
  FILE* pipe = ::_popen(("\"" + command + " 2>&1\"").c_str(), "rb");
  if (!pipe) return result;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  result.exitCode = ::_pclose(pipe);
  return result;
}

bool HaveCommand(const std::string&) { return false; }

FileSizeLimit::FileSizeLimit(long long) { throw std::logic_error("no file size limit on Windows"); }

FileSizeLimit::~FileSizeLimit() = default;

bool RunningAsRoot() { return false; }

bool ReadOnlyFilesAreRefused() {
  // The lambda runs only on the first call, and later calls return the stored answer.
  static const bool refused = [] {
    ScratchFolder folder;
    WriteFile(folder / "probe", "");
    MakeReadOnly(folder / "probe");
    HANDLE file = ::CreateFileW(platform::WideNativePath(folder / "probe").c_str(), GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // If the open for writing is refused, the read-only mark is enforced.
    if (file == INVALID_HANDLE_VALUE) return true;
    ::CloseHandle(file);
    return false;
  }();
  return refused;
}

std::string OsText(const char*, int windowsCode) { return platform::MakeOsError(windowsCode).text(); }

}  // namespace kombiva::test
