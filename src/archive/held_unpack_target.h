#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/unpack_target.h"

namespace kombiva {

// Keeps an input's files in memory while they fit into `budget` bytes, and
// puts the rest into the folder. A run reads each unpacked file once, right
// after the unpacking; a file held here spares creating it, reading it back
// and removing it again. What ends up where is the folder's own doing: a
// held file that something must be created below, or that outgrows the
// budget, moves into the folder first, and names the folder holds already
// stay with it. Only files directly in the folder are held.
class HeldUnpackTarget : public UnpackTarget {
 public:
  struct HeldFile {
    std::string name;       // the first spelling met
    std::string entryName;  // the entry that created it, for messages
    std::string content;
  };

  // As for FolderUnpackTarget.
  HeldUnpackTarget(std::string BasePath, size_t budget, std::optional<std::vector<std::string>> baseHolds = {});

  void CreateFolders(std::span<const std::string> parts) override;
  std::unique_ptr<UnpackedFile> CreateFile(std::span<const std::string> parts,
                                           const std::string& entryName) override;

  // The held file of this name in any letter case, or null.
  const HeldFile* Find(std::string_view name) const;
  // The held files in the order they were created.
  std::vector<const HeldFile*> Held() const;
  // Whether anything was created in the folder.
  bool UsedFolder() const { return usedFolder_; }

 private:
  class Writer;

  // Moves a held file into the folder; returns the file there, still open.
  std::unique_ptr<UnpackedFile> MoveToFolder(const std::string& key);
  void MoveToFolderBelow(std::span<const std::string> parts);

  FolderUnpackTarget folder_;
  size_t budget_;
  size_t heldBytes_ = 0;
  bool usedFolder_ = false;
  std::unordered_map<std::string, HeldFile> held_;  // by upper-case name
  std::vector<std::string> order_;                   // upper-case names, as created
};

}  // namespace kombiva
