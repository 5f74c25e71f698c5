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

// The path under which a file created at `path` is found again, as the
// file system stores it, one name for one file: on Windows without the
// dots and spaces that end a file's name ("trail.tar." makes "trail.tar"),
// elsewhere with folders, and a file that is there, in the letter case they
// have on disk.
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

// What a path leads to (PathKind and PathFacts are in file.h).
PathFacts FactsOf(std::string_view path);
inline PathKind KindOf(std::string_view path) { return FactsOf(path).kind; }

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

// The first bytes (at most `size`) of the regular file at `path` and what
// it is; nothing when the path names no regular file (a link counts as
// none). The open never waits, whatever has the name.
struct FileHead {
  std::string bytes;
  PathFacts facts;
};
std::optional<FileHead> ReadFileHead(std::string_view path, size_t size);

// Removes the file at `path` if it is still the one `facts` describe (not a
// link to it): a name that meanwhile names another file keeps it. False
// when nothing was removed.
bool RemoveFileIfSame(std::string_view path, const PathFacts& facts);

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

// A new folder "PREFIX-XXXXXX" that only this user may enter, in the
// system's folder for temporary files; ends in a separator. Throws OsError.
std::string CreatePrivateTempFolder(const std::string& prefix);
// The folders that CreatePrivateTempFolder may have made with `prefix`:
// folders of this user (no links) directly in the system's folder for
// temporary files whose names begin with "PREFIX-"; each ends in a
// separator.
std::vector<std::string> PrivateTempFolders(const std::string& prefix);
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
