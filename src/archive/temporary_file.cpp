#include "archive/temporary_file.h"

#include <chrono>
#include <random>

#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

constexpr int kNameAttempts = 100;
constexpr char kNamePrefix[] = "~kombiva-";
constexpr char kNameSuffix[] = ".tmp";
// A run that writes longer than this keeps its file locked all along.
constexpr int64_t kStaleAfterSeconds = 3600;

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string RandomName() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = kNamePrefix;
  uint64_t bits = generator();
  for (int i = 0; i < 16; ++i, bits >>= 4) name += kDigits[bits & 15];
  return name + kNameSuffix;
}

bool IsTemporaryName(const std::string& name) {
  return name.starts_with(kNamePrefix) && name.ends_with(kNameSuffix);
}

int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void RemoveStaleTemporaryFiles(const std::string& folder, int64_t now) {
  for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
    if (entry.isFolder || !IsTemporaryName(entry.name)) continue;
    auto written = platform::LastWriteTime(folder + entry.name);
    if (written && now - written->seconds > kStaleAfterSeconds) platform::RemoveUnheldFile(folder + entry.name);
  }
}

TemporaryFile::TemporaryFile(const std::string& target) : target_(target) {
  RemoveStaleTemporaryFiles(FolderOf(target), SecondsNow());
  for (int attempt = 1;; ++attempt) {
    name_ = RandomName();
    path_ = FolderOf(target) + name_;
    try {
      file_ = platform::File(path_, platform::File::Mode::CreateNew);
      file_.TryLock();  // a new file of our own: no one else holds it
      return;
    } catch (const platform::OsError& error) {
      if (error.code() != platform::win::kAlreadyExists || attempt == kNameAttempts) throw;
    }
  }
}

TemporaryFile::~TemporaryFile() {
  if (replaced_) return;
  try {
    file_.Close();
  } catch (const platform::OsError&) {
    // Removed below either way.
  }
  platform::RemoveFile(path_);
}

void TemporaryFile::FinishWriting() {
  file_.SyncToDisk();
  file_.Close();
}

void TemporaryFile::ReplaceTarget() {
  platform::ReplaceFile(path_, target_);
  replaced_ = true;
}

}  // namespace kombiva
