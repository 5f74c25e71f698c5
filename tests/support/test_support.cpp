/*
 * Helpers for the tests: a scratch folder with a random name under the system temporary folder,
 * removed with all its contents on destruction; reading and writing whole files; quoting for the
 * POSIX shell; and the locations of the build output, the sources and an export generator. Paths
 * are carried as UTF-8 std::string and go through u8string on the way to std::filesystem, so names
 * with non-ASCII bytes reach the file system unchanged.
 */
#include "support/test_support.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/file_system.h"

namespace kombiva::test {
namespace {

// Building from u8string makes the bytes count as UTF-8 whatever narrow encoding the platform
// uses.
std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8(const std::filesystem::path& path) {
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

ScratchFolder::ScratchFolder() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  // create_directory returns false when the name is already taken, so a clash tries another random
  // name, up to 100 times before giving up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path folder = base / ("kombiva-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder)) {
      // The trailing "/" lets a relative name be appended straight to the folder path.
      path_ = Utf8(folder) + "/";
      return;
    }
  }
  throw std::runtime_error("no new scratch folder in " + Utf8(base));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Read-only files and folders left by a test would stop the removal.
  for (auto it = std::filesystem::recursive_directory_iterator(FsPath(path_), ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Owner permissions are added to each entry, with errors ignored, so that removal can get
    // through.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(FsPath(path_), ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a failure either to open or to write throws.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Each single quote becomes '\'' : it closes the quoting, adds an escaped quote and reopens, so
// "it's" becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

std::string BuildBinFolder() { return platform::ExecutableFolder(); }

std::string SourceFolder() { return std::string(KOMBIVA_SOURCE_DIR) + "/"; }

// Gives the tool's path only when the file exists and python3 is available; otherwise nullopt, so
// callers can skip.
std::optional<std::string> GenExports() {
  std::string path = SourceFolder() + "../shared/tools/gen-exports";
  if (!std::filesystem::exists(FsPath(path)) || !HaveCommand("python3")) return std::nullopt;
  return path;
}

}  // namespace kombiva::test
