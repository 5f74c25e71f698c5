#include <cstdint>
#include <random>

#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/utf16_win32.h"
#include "platform/windows_files.h"

namespace kombiva::platform {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::optional<DWORD> Attributes(std::string_view path) {
  DWORD attributes = ::GetFileAttributesW(WideNativePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

bool IsFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// One listing of a folder by the system, closed when it goes.
class FolderSearch {
 public:
  FolderSearch(const std::wstring& pattern, WIN32_FIND_DATAW& found)
      : handle_(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH)) {}
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;
  ~FolderSearch() {
    if (Started()) ::FindClose(handle_);
  }

  bool Started() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Next(WIN32_FIND_DATAW& found) { return ::FindNextFileW(handle_, &found) != 0; }

 private:
  HANDLE handle_;
};

// A folder name that no one has guessed before: the process and the time
// vary between runs, the random device within one.
std::string UniqueSuffix() {
  static std::mt19937_64 generator{std::random_device{}() ^ ::GetCurrentProcessId() ^ ::GetTickCount64()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix;
  for (uint64_t bits = generator(), i = 0; i < 12; ++i, bits >>= 4) suffix += kDigits[bits & 15];
  return suffix;
}

// Ends in a separator.
std::wstring TempFolder() {
  DWORD size = ::GetTempPathW(0, nullptr);
  std::wstring folder(size, L'\0');
  DWORD length = size ? ::GetTempPathW(size, folder.data()) : 0;
  if (length == 0 || length >= size) throw LastOsError("");
  folder.resize(length);
  return folder;
}

// The path as the system spells it in full, upper-cased for comparing.
std::string FullUpperCasePath(std::string_view path) {
  std::wstring wide = WideNativePath(path);
  DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {};
  std::wstring full(length, L'\0');
  length = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (length == 0 || length >= full.size()) return {};
  full.resize(length);
  return UpperCaseName(ToUtf8(full));
}

constexpr int64_t kTicksPerSecond = 10'000'000;  // FILETIME counts 100 ns
constexpr int64_t kTicksPerMillisecond = 10'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

FileTime FromFileTime(const FILETIME& time) {
  int64_t ticks = static_cast<int64_t>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
  int64_t seconds = ticks / kTicksPerSecond;
  int64_t rest = ticks % kTicksPerSecond;
  return {seconds - kSecondsFrom1601To1970, static_cast<int>(rest / kTicksPerMillisecond)};
}

}  // namespace

// A UNC path keeps its two leading separators; elsewhere repeated ones
// count as one.
std::string NativePath(std::string_view path) {
  std::string native;
  native.reserve(path.size());
  for (char c : path) {
    bool separator = IsSeparator(c);
    if (separator && native.size() > 1 && native.back() == '\\') continue;
    native.push_back(separator ? '\\' : c);
  }
  return native;
}

std::wstring WideNativePath(std::string_view path) { return ToUtf16(NativePath(path)); }

std::string ExecutableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return ".\\";
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::string path = ToUtf8(buffer);
  return path.substr(0, path.find_last_of('\\') + 1);
}

// The file system finds every name in any letter case itself, and takes
// "/" and "\" alike. "." and ".." name folders, and a name of nothing but
// dots stays as it is.
std::string NameAsStored(std::string_view path) {
  size_t nameStart = path.find_last_of("/\\") + 1;  // 0 without a separator
  size_t end = path.find_last_not_of(". ");
  if (end == std::string_view::npos || end < nameStart) return std::string(path);
  return std::string(path.substr(0, end + 1));
}

bool FileExists(std::string_view path) {
  auto attributes = Attributes(path);
  return attributes && !IsFolder(*attributes);
}

bool FolderExists(std::string_view path) {
  auto attributes = Attributes(path);
  return attributes && IsFolder(*attributes);
}

bool IsReadOnlyFile(std::string_view path) {
  auto attributes = Attributes(path);
  return attributes && !IsFolder(*attributes) && (*attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Each parent in turn; those that exist refuse, which is fine.
bool CreateFolders(std::string_view path) {
  if (FolderExists(path)) return true;
  std::wstring native = WideNativePath(path);
  for (size_t end = native.find(L'\\', 1); end != std::wstring::npos; end = native.find(L'\\', end + 1)) {
    ::CreateDirectoryW(native.substr(0, end).c_str(), nullptr);
  }
  ::CreateDirectoryW(native.c_str(), nullptr);
  return FolderExists(path);
}

bool CreateFolderAsWritten(std::string_view path) {
  return ::CreateDirectoryW(WideNativePath(path).c_str(), nullptr) != 0;
}

namespace {

// A handle that only asks about the object, closed when it goes.
class QueryHandle {
 public:
  explicit QueryHandle(std::string_view path)
      : handle_(::CreateFileW(WideNativePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
  QueryHandle(const QueryHandle&) = delete;
  QueryHandle& operator=(const QueryHandle&) = delete;
  ~QueryHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

PathFacts FactsOfInformation(const BY_HANDLE_FILE_INFORMATION& info) {
  PathFacts facts;
  facts.kind = IsFolder(info.dwFileAttributes) ? PathKind::Folder : PathKind::File;
  if (facts.kind == PathKind::File) facts.size = static_cast<int64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  facts.identified = true;
  facts.volume = info.dwVolumeSerialNumber;
  facts.index = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  facts.written = static_cast<int64_t>(uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
                                       info.ftLastWriteTime.dwLowDateTime);
  return facts;
}

// NUL, CON and pipes open like files; only the handle's type tells them apart.
PathFacts FactsOf(std::string_view path) {
  QueryHandle handle(path);
  if (handle.get() == INVALID_HANDLE_VALUE) {
    auto attributes = Attributes(path);
    if (!attributes) return {};
    return {IsFolder(*attributes) ? PathKind::Folder : PathKind::File};  // the open says why it can't be read
  }
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK) return {PathKind::Other};
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle.get(), &info)) return {PathKind::Other};
  return FactsOfInformation(info);
}

bool RemoveFile(std::string_view path) { return ::DeleteFileW(WideNativePath(path).c_str()) != 0; }

bool RemoveEmptyFolder(std::string_view path) { return ::RemoveDirectoryW(WideNativePath(path).c_str()) != 0; }

// The copy takes the source's attributes along; a read-only one is dropped,
// since the copy is a working file that must be deletable afterwards.
bool CopyFileOver(std::string_view from, std::string_view to) {
  try {
    CopyFileReplacing(from, to);
    return true;
  } catch (const OsError&) {
    return false;
  }
}

// The failure names the source when it can't be read, else the target.
// The system finds the target in any letter case itself.
void CopyFileReplacing(std::string_view from, std::string_view to, File::Lookup) {
  std::wstring source = WideNativePath(from);
  std::wstring target = WideNativePath(to);
  if (!::CopyFileW(source.c_str(), target.c_str(), FALSE)) {
    DWORD code = ::GetLastError();
    bool sourceMissing = ::GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES;
    ::SetLastError(code);
    throw LastOsError(sourceMissing ? NativePath(from) : NativePath(to));
  }
  DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    ::SetFileAttributesW(target.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
}

// The system finds the target in any letter case itself.
void WriteFileReplacing(std::string_view to, std::string_view content, File::Lookup) {
  File target(to, File::Mode::Create);
  target.Write(content.data(), content.size());
  target.Close();
}

// Opened as itself (a link too), without sharing, with the right to delete.
std::optional<FileHead> ReadFileHead(std::string_view path, size_t size) {
  HANDLE handle = ::CreateFileW(WideNativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileHead> head;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
      !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    head = FileHead{std::string(size, '\0'), FactsOfInformation(info)};
    size_t done = 0;
    DWORD got = 0;
    while (done < size && ::ReadFile(handle, head->bytes.data() + done, static_cast<DWORD>(size - done), &got, nullptr) &&
           got > 0) {
      done += got;
    }
    head->bytes.resize(done);
  }
  ::CloseHandle(handle);
  return head;
}

// Marked for deletion through a handle on the very file, so that the name
// is checked and removed as one.
bool RemoveFileIfSame(std::string_view path, const PathFacts& facts) {
  HANDLE handle = ::CreateFileW(WideNativePath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool same = ::GetFileInformationByHandle(handle, &info) &&
              !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
              SameFile(FactsOfInformation(info), facts);
  FILE_DISPOSITION_INFO disposition{TRUE};
  bool removed = same && ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
  ::CloseHandle(handle);
  return removed;
}

EntryKind EntryKindOf(std::string_view path) {
  std::wstring wide = WideNativePath(path);
  while (wide.size() > 3 && wide.back() == L'\\') wide.pop_back();
  DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
  return IsFolder(attributes) ? EntryKind::Folder : EntryKind::File;
}

// A probe that the system removes as it is closed; a lock file in use
// refuses sharing and so answers for itself.
bool CanCreateFile(std::string_view path) {
  std::wstring wide = WideNativePath(path);
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
    handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_SHARING_VIOLATION;
  ::CloseHandle(handle);
  return true;
}

std::string UserWorkingFolder() {
  DWORD size = ::GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
  if (size == 0) return {};
  std::wstring folder(size, L'\0');
  DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), size);
  if (length == 0 || length >= size) return {};
  folder.resize(length);
  return ToUtf8(folder) + "\\Kombiva\\";
}

// The user's own temporary folder admits no other user, and a new folder in
// it inherits that.
std::string CreatePrivateTempFolder(const std::string& prefix) {
  std::wstring parent = TempFolder();
  for (;;) {
    std::wstring folder = parent + ToUtf16(prefix + "-" + UniqueSuffix());
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return ToUtf8(folder) + "\\";
    DWORD code = ::GetLastError();
    if (code != ERROR_ALREADY_EXISTS) throw MakeOsError(static_cast<int>(code));
  }
}

// The user's own temporary folder holds only the user's folders.
std::vector<std::string> PrivateTempFolders(const std::string& prefix) {
  std::vector<std::string> folders;
  std::string parent = ToUtf8(TempFolder());
  for (const FolderEntry& entry : ListFolder(parent)) {
    std::string path = parent + entry.name;
    if (entry.isFolder && entry.name.starts_with(prefix + "-") && EntryKindOf(path) == EntryKind::Folder) {
      folders.push_back(path + "\\");
    }
  }
  return folders;
}

std::vector<FolderEntry> ListFolder(std::string_view folder) {
  std::vector<FolderEntry> entries;
  std::wstring pattern = WideNativePath(folder);
  if (pattern.empty()) return entries;
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  FolderSearch search(pattern, found);
  if (!search.Started()) return entries;
  do {
    std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({ToUtf8(name), IsFolder(found.dwFileAttributes)});
  } while (search.Next(found));
  return entries;
}

std::optional<FileTime> LastWriteTime(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(WideNativePath(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if (IsFolder(data.dwFileAttributes)) return std::nullopt;
  return FromFileTime(data.ftLastWriteTime);
}

bool PathIsInside(std::string_view path, std::string_view folder) {
  std::string inner = FullUpperCasePath(path);
  std::string outer = FullUpperCasePath(folder);
  if (inner.empty() || outer.empty()) return false;
  if (outer.back() != '\\') outer += '\\';
  return inner.starts_with(outer);
}

}  // namespace kombiva::platform
