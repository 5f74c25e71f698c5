#include "archive/temporary_file.h"

#include <random>

#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string RandomName() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "~kombiva-";
  uint64_t bits = generator();
  for (int i = 0; i < 16; ++i, bits >>= 4) name += kDigits[bits & 15];
  return name + ".tmp";
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target) : target_(target) {
  for (int attempt = 1;; ++attempt) {
    name_ = RandomName();
    path_ = FolderOf(target) + name_;
    try {
      file_ = platform::File(path_, platform::File::Mode::CreateNew);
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
