/*
 * Writes unpacked entries into a folder on disk and keeps, per folder, an index of names keyed by
 * their upper-case form, so a name that differs only in letter case reuses what is on disk. Base
 * creates the target folder on first use and can seed its index from the caller's list. IndexOf
 * lists any other folder at most once, and folders this target makes start with an empty index.
 * ResolveFolders walks the path parts through these indexes and creates what is missing;
 * CreateFile resolves the parent folders before it opens the file as a DiskFile.
 */
#include "archive/unpack_target.h"

#include "archive/archive_errors.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kombiva {
namespace {

class DiskFile : public UnpackedFile {
 public:
  // stream_ is built from file_, which must already be initialized, so file_ has to stay declared
  // before stream_.
  explicit DiskFile(platform::File file) : file_(std::move(file)), stream_(file_) {}

  size_t Read(void* data, size_t size) override { return stream_.Read(data, size); }
  size_t Write(const void* data, size_t size) override { return stream_.Write(data, size); }
  void Seek(int64_t position) override { stream_.Seek(position); }
  int64_t Position() const override { return stream_.Position(); }
  int64_t Size() const override { return stream_.Size(); }

  void Finish() override {
    try {
      file_.Close();
    } catch (const platform::OsError& error) {
      // A failed close is reported as the write error that Finish promises, naming the file.
      throw StreamWriteError(error, file_.path());
    }
  }

 private:
  platform::File file_;
  FileStream stream_;
};

}  // namespace

FolderUnpackTarget::FolderUnpackTarget(std::string BasePath, std::optional<std::vector<std::string>> baseHolds)
    : basePath_(std::move(BasePath)), baseHolds_(std::move(baseHolds)) {}

const std::string& FolderUnpackTarget::Base() {
  if (base_.empty()) {
    platform::CreateFolders(basePath_);
    base_ = platform::NativePath(basePath_);
    // Ends base_ in a separator so that parts can be appended directly: "out" becomes "out" plus
    // kPathSeparator.
    if (base_.empty() || (base_.back() != '/' && base_.back() != '\\')) base_ += platform::kPathSeparator;
    if (baseHolds_) {
      FolderIndex& index = folders_[base_];
      // Seeding the index here means IndexOf finds base_ already present and never lists it.
      for (const std::string& name : *baseHolds_) index.emplace(platform::UpperCaseName(name), Known{name, false});
    }
  }
  return base_;
}

// A folder met for the first time that this target didn't create may hold
// files already; one listing tells them.
FolderUnpackTarget::FolderIndex& FolderUnpackTarget::IndexOf(const std::string& folder) {
  auto [found, isNew] = folders_.try_emplace(folder);
  if (isNew) {
    for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
      found->second.emplace(platform::UpperCaseName(entry.name), Known{entry.name, entry.isFolder});
    }
  }
  return found->second;
}

FolderUnpackTarget::Resolved FolderUnpackTarget::ResolveFolders(std::span<const std::string> folders) {
  Resolved resolved{Base(), false};
  for (const std::string& part : folders) {
    if (!resolved.blocked) {
      FolderIndex& index = IndexOf(resolved.path);
      std::string key = platform::UpperCaseName(part);
      auto known = index.find(key);
      if (known != index.end()) {
        // A known name that is a file blocks every part below it; the path keeps the spelling
        // found on disk.
        resolved.blocked = !known->second.isFolder;
        resolved.path += known->second.name;
      } else {
        resolved.path += part;
        // Once blocked, the later parts are only appended to the path and are neither looked up
        // nor created.
        resolved.blocked = !platform::CreateFolderAsWritten(resolved.path);
        if (!resolved.blocked) {
          index.emplace(std::move(key), Known{part, true});
          // The folder was just made, so its index starts empty and IndexOf never lists it.
          folders_.try_emplace(resolved.path + platform::kPathSeparator);  // new, so empty
        }
      }
    } else {
      resolved.path += part;
    }
    resolved.path += platform::kPathSeparator;
  }
  return resolved;
}

bool FolderUnpackTarget::Holds(const std::string& name) {
  return IndexOf(Base()).contains(platform::UpperCaseName(name));
}

void FolderUnpackTarget::CreateFolders(std::span<const std::string> parts) { ResolveFolders(parts); }

// A file or a folder that couldn't be made in the way lets the creation
// fail with the system's reason.
std::unique_ptr<UnpackedFile> FolderUnpackTarget::CreateFile(std::span<const std::string> parts,
                                                             const std::string& entryName) {
  // Needs at least one part: the last one is the file's name, the others are its folders.
  Resolved folder = ResolveFolders(parts.first(parts.size() - 1));
  const std::string& name = parts.back();
  // Below a blocked folder there is no index, so the open itself fails with the system's reason.
  FolderIndex* index = folder.blocked ? nullptr : &IndexOf(folder.path);
  std::string key = platform::UpperCaseName(name);
  auto known = index ? index->find(key) : FolderIndex::iterator{};
  bool isKnown = index && known != index->end();
  // A name known in another letter case takes the spelling on disk, so the existing entry is
  // replaced rather than a second one made.
  std::string path = folder.path + (isKnown ? known->second.name : name);
  // A name the folder doesn't hold yet is made new, which needs no look at
  // what might be in the way.
  auto mode = index && !isKnown ? platform::File::Mode::CreateNew : platform::File::Mode::Create;
  try {
    auto file = std::make_unique<DiskFile>(platform::File(path, mode, platform::File::Lookup::AsWritten));
    // The name is recorded only after the open succeeds, so a failed creation leaves the index
    // unchanged.
    if (index && !isKnown) index->emplace(std::move(key), Known{name, false});
    return file;
  } catch (const platform::OsError& error) {
    // The error names the base path as given plus the entry's name, not the resolved disk path.
    throw UnableToCreateFile(basePath_ + entryName, error);
  }
}

}  // namespace kombiva
