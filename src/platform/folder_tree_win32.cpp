// Removing what a folder holds without ever leaving it: a junction or a
// symbolic link (any reparse point) is removed itself, never entered.

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/utf16_win32.h"

namespace kombiva::platform {
namespace {

struct Entry {
  std::wstring name;
  DWORD attributes = 0;
};

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
bool IsFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Nothing for a folder that isn't there.
std::vector<Entry> EntriesOf(const std::wstring& folder) {
  std::vector<Entry> entries;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return entries;
    throw MakeOsError(static_cast<int>(code), ToUtf8(folder));
  }
  do {
    std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") entries.push_back({std::wstring(name), found.dwFileAttributes});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return entries;
}

void RemoveOne(const std::wstring& path, DWORD attributes) {
  // A link to a folder is itself a folder entry; removing it leaves its target alone.
  if (IsFolder(attributes)) {
    if (!::RemoveDirectoryW(path.c_str())) throw LastOsError(ToUtf8(path));
    return;
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  if (!::DeleteFileW(path.c_str())) throw LastOsError(ToUtf8(path));
}

void EmptyWideFolder(const std::wstring& folder, std::wstring_view keep) {
  for (const Entry& entry : EntriesOf(folder)) {
    if (entry.name == keep) continue;
    std::wstring path = folder + entry.name;
    if (IsFolder(entry.attributes) && !IsLink(entry.attributes)) EmptyWideFolder(path + L"\\", {});
    RemoveOne(path, entry.attributes);
  }
}

}  // namespace

void EmptyFolder(std::string_view folder, std::string_view keep) {
  std::wstring wide = WideNativePath(folder);
  if (wide.empty()) return;
  if (wide.back() != L'\\') wide += L'\\';
  DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (IsLink(attributes) || !IsFolder(attributes)) throw MakeOsError(ERROR_ACCESS_DENIED, NativePath(folder));
  EmptyWideFolder(wide, ToUtf16(keep));
}

void RemoveEntry(std::string_view path) {
  std::wstring wide = WideNativePath(path);
  while (wide.size() > 3 && wide.back() == L'\\') wide.pop_back();
  DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (IsFolder(attributes) && !IsLink(attributes)) EmptyWideFolder(wide + L"\\", {});
  RemoveOne(wide, attributes);
}

void RemoveFolderTree(std::string_view path) {
  try {
    EmptyFolder(path);
    RemoveEmptyFolder(path);
  } catch (const OsError&) {
    // Reports nothing: what stays is left for the next clean-up.
  }
}

}  // namespace kombiva::platform
