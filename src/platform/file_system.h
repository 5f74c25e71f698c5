#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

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

#ifndef _WIN32
// `path` with "\" as "/" and repeated separators as one, letter case as
// written: the file system isn't asked.
std::string Normalize(std::string_view path);
#endif

#ifdef _WIN32
// NativePath in UTF-16, for library calls that take wide names.
std::wstring WideNativePath(std::string_view path);
#endif

// The folder of the running executable, ending in a separator.
std::string ExecutableFolder();

// The path under which a file created at `path` is found again: Windows
// drops the dots and spaces that end a file's name ("trail.tar." makes
// "trail.tar"); elsewhere the path as given.
std::string NameAsStored(std::string_view path);

// The last part of a path, "/" and "\" both separating folders: the name
// the user knows a file by.
inline std::string BareName(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool FileExists(std::string_view path);    // a file, not a folder
bool FolderExists(std::string_view path);
bool IsReadOnlyFile(std::string_view path);

// What a path names. Anything that is neither a file on a disk nor a
// folder (a FIFO, a pipe, a device such as /dev/null or Windows' NUL and
// CON) is Other: reading it may block or deliver endless bytes.
enum class PathKind { Missing, File, Folder, Other };

// What one look at a path tells: its kind, a file's size, and an identity
// that every name of one file shares (through links, other letter case or
// another spelling alike).
struct PathFacts {
  PathKind kind = PathKind::Missing;
  int64_t size = -1;  // a file's, where the system tells it
  bool identified = false;
  uint64_t volume = 0;
  uint64_t index = 0;
};
PathFacts FactsOf(std::string_view path);
inline PathKind KindOf(std::string_view path) { return FactsOf(path).kind; }

// Whether both name one file. False when either is missing.
inline bool SameFile(const PathFacts& a, const PathFacts& b) {
  return a.identified && b.identified && a.volume == b.volume && a.index == b.index;
}

bool CreateFolders(std::string_view path);  // creates missing parents too
// One folder, its name taken as written; its parent must exist.
bool CreateFolderAsWritten(std::string_view path);
bool RemoveFile(std::string_view path);     // a read-only file stays, as on Windows
bool RemoveEmptyFolder(std::string_view path);
bool CopyFileOver(std::string_view from, std::string_view to);  // replaces `to`
// CopyFileOver, throwing OsError with the path of the file that failed.
// A caller that knows the name of `to` as it stands on disk (or that it is
// new) says so with AsWritten; its folders are still found in any case.
void CopyFileReplacing(std::string_view from, std::string_view to, File::Lookup targetLookup = File::Lookup::IgnoringCase);
// Creates or replaces `to` with `content`, throwing OsError with its path;
// `targetLookup` as for CopyFileReplacing.
void WriteFileReplacing(std::string_view to, std::string_view content, File::Lookup targetLookup = File::Lookup::IgnoringCase);

// Removes a file unless an open File holds its lock (File::TryLock) or, on
// Windows, any program has it open.
bool RemoveUnheldFile(std::string_view path);

// What a path itself is, looked at without following it: a symbolic link,
// or on Windows a junction, is a Link whatever it leads to.
enum class EntryKind { Missing, File, Folder, Link };
EntryKind EntryKindOf(std::string_view path);

// Removes everything in `folder`, subfolders and read-only files included,
// except the entry `keep` directly in it. Links are removed themselves and
// never followed, so nothing outside the folder changes. A missing folder
// counts as empty. Throws OsError with the path of the entry that stayed.
void EmptyFolder(std::string_view folder, std::string_view keep = {});

// Removes one entry: a file, a link (never followed) or a folder with
// everything in it. A missing entry is no failure. Throws OsError.
void RemoveEntry(std::string_view path);

// Whether this user may create `path`, or write it if it exists; the check
// leaves nothing behind. A file another program holds open counts as
// writable.
bool CanCreateFile(std::string_view path);
// This user's own folder for Kombiva's working files: `kombiva` in the XDG
// cache folder, `Kombiva` in the local application data folder on Windows.
// Ends in a separator; empty when the system names no such folder.
std::string UserWorkingFolder();

// Moves `from` to `to` in one step, replacing `to` (a link itself, not
// what it leads to); both lie in one folder. Throws OsError; a read-only
// `to` is refused, as on Windows, and so is a folder, device, FIFO or socket.
void ReplaceFile(std::string_view from, std::string_view to);

// A new folder that only this user may enter, in the system's folder for
// temporary files; ends in a separator. Throws OsError.
std::string CreatePrivateTempFolder(const std::string& prefix);
// Removes a folder with everything below it, never following links;
// reports nothing.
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
