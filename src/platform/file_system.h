#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kombiva::platform {

// Paths given to this layer may use "/" and "\" alike and repeated separators;
// each existing component is found without regard to letter case, as the
// Windows file system does. Functions that report no failure return false.

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// The path to hand to the operating system for `path`.
std::string NativePath(std::string_view path);

#ifdef _WIN32
// NativePath in UTF-16, for library calls that take wide names.
std::wstring WideNativePath(std::string_view path);
#endif

// The folder of the running executable, ending in a separator.
std::string ExecutableFolder();

bool FileExists(std::string_view path);    // a file, not a folder
bool FolderExists(std::string_view path);
bool IsReadOnlyFile(std::string_view path);

// What a path names. Anything that is neither a file on a disk nor a
// folder (a FIFO, a pipe, a device such as /dev/null or Windows' NUL and
// CON) is Other: reading it may block or deliver endless bytes.
enum class PathKind { Missing, File, Folder, Other };
PathKind KindOf(std::string_view path);

// Whether two paths name one file (through links, other letter case or
// another spelling alike). False when either is missing.
bool SameFile(std::string_view a, std::string_view b);

bool CreateFolders(std::string_view path);  // creates missing parents too
// One folder, its name taken as written; its parent must exist.
bool CreateFolderAsWritten(std::string_view path);
bool RemoveFile(std::string_view path);     // a read-only file stays, as on Windows
bool RemoveEmptyFolder(std::string_view path);
bool CopyFileOver(std::string_view from, std::string_view to);  // replaces `to`

// Moves `from` to `to` in one step, replacing `to`; both lie in one folder.
// Throws OsError; a read-only `to` is refused, as on Windows.
void ReplaceFile(std::string_view from, std::string_view to);

// A new folder that only this user may enter, in the system's folder for
// temporary files; ends in a separator. Throws OsError.
std::string CreatePrivateTempFolder(const std::string& prefix);
// Removes a folder with everything below it; reports nothing.
void RemoveFolderTree(std::string_view path);

struct FolderEntry {
  std::string name;
  bool isFolder = false;
};

// Every entry directly in `folder`, hidden ones included, without "." and
// "..", in the order the file system gives (none in particular).
std::vector<FolderEntry> ListFolder(std::string_view folder);

struct FileTime {
  int64_t seconds = 0;  // since 1970-01-01 00:00:00 UTC
  int milliseconds = 0;
};

// Last-write time of a file; nothing for a folder or a missing file.
std::optional<FileTime> LastWriteTime(std::string_view path);

// Whether `path` lies in `folder` or below it, after resolving relative
// parts, links and letter case.
bool PathIsInside(std::string_view path, std::string_view folder);

// Upper-case form of a UTF-8 name, for comparing names as Windows does
// (ASCII and the Latin-1 letters such as umlauts).
std::string UpperCaseName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

}  // namespace kombiva::platform
