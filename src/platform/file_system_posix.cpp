/*
 * Lets case-sensitive POSIX file systems be used with paths written as on Windows, with either
 * separator and in any letter case. Normalize only rewrites separators. NativePath then has
 * Resolve walk the path and, for each component missing as written, scan its folder for a name
 * that differs only in case. Most queries try the plain normalized path first and fall back to
 * NativePath only when that fails, since scanning folders costs more. Most failures come back as
 * false, nothing or empty; copying, writing and making temp folders throw OsError instead.
 */
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/posix_files.h"

namespace kombiva::platform {

// "\" becomes "/", and repeated separators count as one.
std::string Normalize(std::string_view path) {
  std::string normal;
  normal.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    // Only runs of separators collapse: "a\\\\b/" becomes "a/b/", and the trailing separator
    // stays.
    if (c == '/' && !normal.empty() && normal.back() == '/') continue;
    normal.push_back(c);
  }
  return normal;
}

namespace {

// lstat counts a link as present even when what it leads to is missing.
bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// An empty folder means the current directory. The first match in readdir order wins, so with two
// names that differ only in case, which one is found depends on that order. Names whose UTF-8 byte
// lengths differ are never compared.
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name) {
  DirHandle dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return std::nullopt;
  std::string wanted = UpperCaseName(name);
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view found = entry->d_name;
    if (found.size() == name.size() && UpperCaseName(found) == wanted) return std::string(found);
  }
  return std::nullopt;
}

// A path that is missing as written may exist in other letter case: its
// folder is resolved first, then the last component looked up there.
std::string Resolve(const std::string& normal) {
  // The recursion stops at the first prefix that exists, so only the missing tail is scanned. For
  // "/Home/User/x", where only "/home" exists, "/" is scanned for "Home", then "/home" for "User",
  // then the result for "x".
  if (normal.empty() || normal == "/" || Exists(normal)) return normal;
  size_t cut = normal.rfind('/');
  std::string folder = cut == std::string::npos ? "" : cut == 0 ? "/" : Resolve(normal.substr(0, cut));
  // The prefix keeps the root from becoming "//".
  std::string prefix = folder.empty() || folder == "/" ? folder : folder + "/";
  std::string_view last = std::string_view(normal).substr(cut == std::string::npos ? 0 : cut + 1);
  // "." and ".." are kept as written, never matched against a listing.
  if (last != "." && last != "..") {
    if (auto match = FindIgnoringCase(folder, last)) return prefix + *match;
  }
  // With no match, the component stays as written, so a file yet to be made keeps its new name
  // inside folders that were found.
  return prefix + std::string(last);
}

bool StatIgnoringCase(std::string_view path, struct stat& info) {
  std::string normal = Normalize(path);
  // stat follows links, so this describes what a link leads to.
  return ::stat(normal.c_str(), &info) == 0 || ::stat(NativePath(normal).c_str(), &info) == 0;
}

bool IsReadOnly(const struct stat& info) {
  // A folder never counts as read-only, whatever its mode bits.
  return !S_ISDIR(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string NativePath(std::string_view path) {
  std::string normal = Normalize(path);
  // The trailing separator is taken off so that Resolve never sees an empty last component, then
  // put back; a lone "/" is left as it is.
  bool trailing = normal.size() > 1 && normal.back() == '/';
  if (trailing) normal.pop_back();
  std::string resolved = Resolve(normal);
  if (trailing) resolved += '/';
  return resolved;
}

std::string ExecutableFolder() {
  std::string buffer(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // When the link can't be read, the current folder stands in.
  if (length <= 0) return "./";
  buffer.resize(static_cast<size_t>(length));
  return buffer.substr(0, buffer.find_last_of('/') + 1);
}

std::string NameAsStored(std::string_view path) { return NativePath(path); }

bool FileExists(std::string_view path) {
  struct stat info;
  return StatIgnoringCase(path, info) && !S_ISDIR(info.st_mode);
}

bool FolderExists(std::string_view path) {
  struct stat info;
  return StatIgnoringCase(path, info) && S_ISDIR(info.st_mode);
}

bool IsReadOnlyFile(std::string_view path) {
  struct stat info;
  return StatIgnoringCase(path, info) && IsReadOnly(info);
}

namespace {

// A folder Kombiva makes is one it may write in, whatever the umask.
bool MakeFolder(const std::string& path) {
  // mode 0777 is narrowed by the umask; KeepOwnerAccess then gives the owner full access anyway.
  if (::mkdir(path.c_str(), 0777) != 0) return false;
  KeepOwnerAccess(path.c_str(), S_IRWXU);
  return true;
}

}  // namespace

bool CreateFolders(std::string_view path) {
  // A folder found in any letter case needs nothing made.
  if (FolderExists(path)) return true;
  std::string native = NativePath(path);
  // The search starts at index 1, so the root of an absolute path is not tried as an empty name.
  // Parents that already exist fail to be made, and those failures are ignored; only the final
  // check decides the result.
  for (size_t end = native.find('/', 1); end != std::string::npos; end = native.find('/', end + 1)) {
    MakeFolder(native.substr(0, end));
  }
  MakeFolder(native);
  return FolderExists(native);
}

// Neither separators nor letter case are touched here.
bool CreateFolderAsWritten(std::string_view path) { return MakeFolder(std::string(path)); }

PathFacts FactsOf(std::string_view path) {
  struct stat info;
  if (!StatIgnoringCase(path, info)) return {};
  return FactsOfStat(info);
}

bool RemoveFile(std::string_view path) {
  std::string native = Normalize(path);
  struct stat info;
  // lstat looks at a link itself, so the link is what gets removed, never its target.
  if (::lstat(native.c_str(), &info) != 0) {
    native = NativePath(native);
    if (::lstat(native.c_str(), &info) != 0) return false;
  }
  // Folders are refused; links skip the read-only check, since their own mode bits say nothing
  // about writing.
  if (S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && IsReadOnly(info))) return false;
  return ::unlink(native.c_str()) == 0;
}

// rmdir fails on a folder that still holds entries, which makes this false.
bool RemoveEmptyFolder(std::string_view path) { return ::rmdir(NativePath(path).c_str()) == 0; }

namespace {

// A name known as written may still lie in folders written in other letter
// case than on disk; only then are they looked for.
File OpenCopyTarget(std::string_view to, File::Lookup lookup) {
  if (lookup == File::Lookup::AsWritten) {
    try {
      return File(to, File::Mode::Create, lookup);
    } catch (const OsError& error) {
      // Only a missing folder on the way triggers the search in other letter case; denial,
      // read-only and other errors propagate.
      if (error.code() != win::kPathNotFound && error.code() != win::kFileNotFound) throw;
    }
  }
  return File(to, File::Mode::Create);
}

}  // namespace

bool CopyFileOver(std::string_view from, std::string_view to) {
  try {
    CopyFileReplacing(from, to);
    return true;
  } catch (const OsError&) {
    return false;
  }
}

void CopyFileReplacing(std::string_view from, std::string_view to, File::Lookup targetLookup) {
  // The source is opened first, so a source that can't be read leaves the target neither made nor
  // emptied.
  File source(from, File::Mode::Read);
  File target = OpenCopyTarget(to, targetLookup);
  std::string buffer(1 << 16, '\0');
  while (size_t n = source.Read(buffer.data(), buffer.size())) target.Write(buffer.data(), n);
  // Closing explicitly lets a close failure throw, which the destructor would pass over silently.
  target.Close();
}

void WriteFileReplacing(std::string_view to, std::string_view content, File::Lookup targetLookup) {
  File target = OpenCopyTarget(to, targetLookup);
  target.Write(content.data(), content.size());
  target.Close();
}

std::optional<FileHead> ReadFileHead(std::string_view path, size_t size) {
  // O_NOFOLLOW makes a link fail the open, and O_NONBLOCK keeps a FIFO from waiting for a writer;
  // both end in nothing.
  int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  std::optional<FileHead> head;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    head = FileHead{std::string(size, '\0'), FactsOfStat(info)};
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::read(fd, head->bytes.data() + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      // The loop stops at end of file or on an error; the bytes are then trimmed to what was read.
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    head->bytes.resize(done);
  }
  ::close(fd);
  return head;
}

bool RemoveFileIfSame(std::string_view path, const PathFacts& facts) {
  std::string native = NativePath(path);
  struct stat info;
  // lstat is used so that a link to the described file does not count as that file.
  if (::lstat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !SameFile(FactsOfStat(info), facts)) {
    return false;
  }
  return ::unlink(native.c_str()) == 0;
}

EntryKind EntryKindOf(std::string_view path) {
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  struct stat info;
  if (::lstat(native.c_str(), &info) != 0) return EntryKind::Missing;
  if (S_ISLNK(info.st_mode)) return EntryKind::Link;
  return S_ISDIR(info.st_mode) ? EntryKind::Folder : EntryKind::File;
}

// The folder's permissions answer for a file yet to be made; the effective
// user counts, as it would for the creation.
bool CanCreateFile(std::string_view path) {
  std::string native = NativePath(path);
  // AT_EACCESS checks against the effective user, which is the user a real creation would run as.
  if (Exists(native)) return ::faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS) == 0;
  size_t cut = native.rfind('/');
  // A file directly in "/" is checked against "/" itself, not against an empty name.
  std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : native.substr(0, cut);
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string UserWorkingFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // A relative value is ignored; then HOME is tried, and after it the password entry of the
  // effective user.
  if (cache && cache[0] == '/') return std::string(cache) + "/kombiva/";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* user = ::getpwuid(::geteuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  return std::string(home) + "/.cache/kombiva/";
}

namespace {

std::string TempFolder() {
  std::error_code ignored;
  // When no temp folder can be determined, "/tmp" is used.
  std::string folder = std::filesystem::temp_directory_path(ignored).string();
  return folder.empty() ? "/tmp" : folder;
}

}  // namespace

std::string CreatePrivateTempFolder(const std::string& prefix) {
  std::string pattern = TempFolder() + "/" + prefix + "-XXXXXX";
  // mkdtemp replaces the six X's and creates the folder, so the returned name is both unique and
  // already made.
  if (!::mkdtemp(pattern.data())) throw LastOsError(pattern);
  KeepOwnerAccess(pattern.c_str(), S_IRWXU);
  return pattern + "/";
}

std::vector<std::string> PrivateTempFolders(const std::string& prefix) {
  std::vector<std::string> folders;
  std::string parent = TempFolder() + "/";
  for (const FolderEntry& entry : ListFolder(parent)) {
    if (!entry.name.starts_with(prefix + "-")) continue;
    struct stat info;
    std::string path = parent + entry.name;
    // lstat leaves links out, and only folders owned by the effective user are kept.
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
      folders.push_back(path + "/");
    }
  }
  return folders;
}

std::vector<FolderEntry> ListFolder(std::string_view folder) {
  std::vector<FolderEntry> entries;
  std::string native = Normalize(folder);
  DirHandle dir(::opendir(native.c_str()));
  // Only a folder missing as written is looked for in other letter case.
  if (!dir && errno == ENOENT) {
    native = NativePath(folder);  // there in other letter case, perhaps
    dir.reset(::opendir(native.c_str()));
  }
  if (!dir) return entries;
  if (native.back() != '/') native += '/';
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    // Some file systems report no type, and a link's type is its own, so stat is asked; this
    // counts a link to a folder as a folder.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat info;
      isFolder = ::stat((native + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back({std::string(name), isFolder});
  }
  return entries;
}

std::optional<FileTime> LastWriteTime(std::string_view path) {
  struct stat info;
  if (::stat(NativePath(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
  // Nanoseconds are truncated to milliseconds: 123456789 ns gives 123.
  return FileTime{static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int>(info.st_mtim.tv_nsec / 1000000)};
}

bool PathIsInside(std::string_view path, std::string_view folder) {
  auto resolved = [](std::string_view p) {
    std::error_code ignored;
    auto absolute = std::filesystem::absolute(NativePath(p), ignored);
    // weakly_canonical resolves links and dot components for the part that exists, and
    // upper-casing makes the comparison ignore case.
    return UpperCaseName(std::filesystem::weakly_canonical(absolute, ignored).generic_string());
  };
  std::string inner = resolved(path);
  std::string outer = resolved(folder);
  // The separator added to the outer path keeps "/a/bc" from counting as inside "/a/b".
  if (outer.empty() || outer.back() != '/') outer += '/';
  return inner.starts_with(outer);
}

}  // namespace kombiva::platform
