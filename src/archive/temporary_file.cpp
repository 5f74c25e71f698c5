/*
 * Creates a randomly named file beside its target, new and locked, after clearing unheld leftovers
 * of the same name pattern from that folder. The constructor retries a name that is taken or a
 * file it couldn't lock, up to kNameAttempts times. FinishWriting and then ReplaceTarget move the
 * content into place, and the destructor removes the file unless ReplaceTarget succeeded.
 */
#include "archive/temporary_file.h"

#include <random>

#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

constexpr int kNameAttempts = 100;
constexpr char kNamePrefix[] = "~kombiva-";
constexpr char kNameSuffix[] = ".tmp";

// Keeps the trailing separator so that a name can be appended directly: "a/b.tgz" gives "a/", and
// a bare name gives "".
std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string RandomName() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = kNamePrefix;
  uint64_t bits = generator();
  // Each pass turns the low four bits into one hex digit, so all 64 random bits end up in the 16
  // digits.
  for (int i = 0; i < 16; ++i, bits >>= 4) name += kDigits[bits & 15];
  return name + kNameSuffix;
}

bool IsTemporaryName(const std::string& name) {
  return name.starts_with(kNamePrefix) && name.ends_with(kNameSuffix);
}

}  // namespace

void RemoveLeftTemporaryFiles(const std::string& folder) {
  for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
    if (!entry.isFolder && IsTemporaryName(entry.name)) platform::RemoveUnheldFile(folder + entry.name);
  }
}

// Another run's clean-up may take a new file away before its lock holds;
// then another name is tried, as for a name that is taken.
TemporaryFile::TemporaryFile(const std::string& target) : target_(target) {
  RemoveLeftTemporaryFiles(FolderOf(target));
  for (int attempt = 1;; ++attempt) {
    name_ = RandomName();
    path_ = FolderOf(target) + name_;
    try {
      file_ = platform::File(path_, platform::File::Mode::CreateNew);
      if (file_.TryLock()) return;
      file_ = platform::File();
      // Only the last attempt turns a failed lock into an error; earlier ones loop to a fresh
      // name.
      if (attempt == kNameAttempts) throw platform::MakeOsError(platform::win::kSharingViolation, path_);
    } catch (const platform::OsError& error) {
      // A name that is already taken is retried, while any other failure, or the last attempt,
      // passes on.
      if (error.code() != platform::win::kAlreadyExists || attempt == kNameAttempts) throw;
    }
  }
}

TemporaryFile::~TemporaryFile() {
  // After ReplaceTarget the file stands under the target's name, so it must not be removed.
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

void WriteThroughTemporaryFile(const std::string& target, std::string_view content) {
  TemporaryFile temporary(target);
  temporary.file().Write(content.data(), content.size());
  temporary.FinishWriting();
  temporary.ReplaceTarget();
}

}  // namespace kombiva
