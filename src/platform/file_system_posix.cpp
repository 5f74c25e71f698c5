#include <dirent.h>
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

namespace kombiva::platform {
namespace {

// "\" becomes "/", and repeated separators count as one.
std::string Normalize(std::string_view path) {
  std::string normal;
  normal.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    if (c == '/' && !normal.empty() && normal.back() == '/') continue;
    normal.push_back(c);
  }
  return normal;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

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

}  // namespace

std::string NativePath(std::string_view path) {
  std::string normal = Normalize(path);
  if (normal.empty() || Exists(normal)) return normal;
  // Walk the components; one that is missing as written may exist in other
  // letter case. Below the first one that is missing altogether nothing exists.
  std::string resolved = normal[0] == '/' ? "/" : "";
  size_t position = resolved.size();
  bool missing = false;
  while (position < normal.size()) {
    size_t end = normal.find('/', position);
    if (end == std::string::npos) end = normal.size();
    std::string_view part = std::string_view(normal).substr(position, end - position);
    std::string candidate = resolved + std::string(part);
    if (!missing && part != "." && part != ".." && !Exists(candidate)) {
      if (auto match = FindIgnoringCase(resolved, part)) {
        candidate = resolved + *match;
      } else {
        missing = true;
      }
    }
    resolved = std::move(candidate);
    if (end < normal.size()) resolved += '/';
    position = end + 1;
  }
  return resolved;
}

std::string ExecutableFolder() {
  std::string buffer(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0) return "./";
  buffer.resize(static_cast<size_t>(length));
  return buffer.substr(0, buffer.find_last_of('/') + 1);
}

bool FileExists(std::string_view path) {
  struct stat info;
  return ::stat(NativePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(std::string_view path) {
  struct stat info;
  return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsReadOnlyFile(std::string_view path) {
  struct stat info;
  return ::stat(NativePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
         (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool CreateFolders(std::string_view path) {
  std::string native = NativePath(path);
  for (size_t end = native.find('/', 1); end != std::string::npos; end = native.find('/', end + 1)) {
    ::mkdir(native.substr(0, end).c_str(), 0777);
  }
  ::mkdir(native.c_str(), 0777);
  return FolderExists(native);
}

bool RemoveFile(std::string_view path) {
  std::string native = NativePath(path);
  struct stat info;
  if (::lstat(native.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  if (IsReadOnlyFile(native)) return false;
  return ::unlink(native.c_str()) == 0;
}

bool RemoveEmptyFolder(std::string_view path) { return ::rmdir(NativePath(path).c_str()) == 0; }

bool CopyFileOver(std::string_view from, std::string_view to) {
  try {
    File source(from, File::Mode::Read);
    File target(to, File::Mode::Create);
    std::string buffer(1 << 16, '\0');
    while (size_t n = source.Read(buffer.data(), buffer.size())) target.Write(buffer.data(), n);
    target.Close();
    return true;
  } catch (const OsError&) {
    return false;
  }
}

void ReplaceFile(std::string_view from, std::string_view to) {
  std::string target = NativePath(to);
  if (IsReadOnlyFile(target)) throw MakeOsError(win::kAccessDenied);
  if (::rename(NativePath(from).c_str(), target.c_str()) != 0) throw LastOsError(target);
}

std::string CreatePrivateTempFolder(const std::string& prefix) {
  std::error_code ignored;
  std::string pattern = std::filesystem::temp_directory_path(ignored).string();
  if (pattern.empty()) pattern = "/tmp";
  pattern += "/" + prefix + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw LastOsError(pattern);
  return pattern + "/";
}

void RemoveFolderTree(std::string_view path) {
  std::error_code ignored;
  std::filesystem::remove_all(NativePath(path), ignored);
}

std::vector<FolderEntry> ListFolder(std::string_view folder) {
  std::vector<FolderEntry> entries;
  std::string native = NativePath(folder);
  DirHandle dir(::opendir(native.c_str()));
  if (!dir) return entries;
  if (native.back() != '/') native += '/';
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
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
  return FileTime{static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int>(info.st_mtim.tv_nsec / 1000000)};
}

bool PathIsInside(std::string_view path, std::string_view folder) {
  auto resolved = [](std::string_view p) {
    std::error_code ignored;
    auto absolute = std::filesystem::absolute(NativePath(p), ignored);
    return UpperCaseName(std::filesystem::weakly_canonical(absolute, ignored).generic_string());
  };
  std::string inner = resolved(path);
  std::string outer = resolved(folder);
  if (outer.empty() || outer.back() != '/') outer += '/';
  return inner.starts_with(outer);
}

}  // namespace kombiva::platform
