#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/stream.h"

namespace kombiva {

// A file being written by the unpacking.
class UnpackedFile : public Stream {
 public:
  // Releases the file; a StreamWriteError if the system couldn't
  // store what it took.
  virtual void Finish() = 0;
};

// Where the unpacking puts an input's files. Paths come as their parts
// below the target folder (folders may come with none: the folder itself);
// a part is never empty, ".", ".." or holding a separator.
class UnpackTarget {
 public:
  virtual ~UnpackTarget() = default;

  // Creates the folders as far as it can; a folder that couldn't be made
  // shows when a file below it is created.
  virtual void CreateFolders(std::span<const std::string> parts) = 0;
  // Creates or replaces the file. Throws "Unable to create file" naming
  // the target folder followed by `entryName`.
  virtual std::unique_ptr<UnpackedFile> CreateFile(std::span<const std::string> parts,
                                                   const std::string& entryName) = 0;
};

// The real folder, with names found regardless of letter case. It knows
// what it created and lists a folder that was there before at most once,
// so the time to unpack grows with the number of entries, not its square.
class FolderUnpackTarget : public UnpackTarget {
 public:
  // `BasePath` ends in a separator; it is created with the first entry.
  // A caller that keeps the folder itself may tell the files it holds, and
  // so spare listing it.
  explicit FolderUnpackTarget(std::string BasePath, std::optional<std::vector<std::string>> baseHolds = {});

  void CreateFolders(std::span<const std::string> parts) override;
  std::unique_ptr<UnpackedFile> CreateFile(std::span<const std::string> parts,
                                           const std::string& entryName) override;

  // Whether the folder itself holds a file or folder of this name, in any
  // letter case.
  bool Holds(const std::string& name);

 private:
  struct Known {
    std::string name;  // as it stands on disk
    bool isFolder = false;
  };
  // Names in one folder by their upper-case form.
  using FolderIndex = std::unordered_map<std::string, Known>;

  struct Resolved {
    std::string path;  // on disk, ending in a separator
    bool blocked;      // a file, or a folder that couldn't be made, is in the way
  };

  FolderIndex& IndexOf(const std::string& folder);
  // The folders' path on disk, missing ones created as far as they can be.
  Resolved ResolveFolders(std::span<const std::string> folders);
  const std::string& Base();

  std::string basePath_;
  std::optional<std::vector<std::string>> baseHolds_;
  std::string base_;  // resolved once created
  std::unordered_map<std::string, FolderIndex> folders_;
};

}  // namespace kombiva
