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

// Keeps an input's files in memory while they fit into a budget, and puts
// the rest into the folder. A run reads each unpacked file once, right
// after the unpacking; a file held here spares creating it, reading it back
// and removing it again. What ends up where is the folder's own doing: a
// held file that something must be created below, or that outgrows the
// budget, moves into the folder first, and names the folder holds already
// stay with it. Only files directly in the folder are held.
class HeldUnpackTarget : public UnpackTarget {
 public:
  struct HeldFile {
    std::string_view name;  // the first spelling met
    std::string_view content;
  };

  // The files are held in `memory`, emptied here, at most `budget` bytes
  // of it. A caller that unpacks one input after the other passes the same
  // memory each time, so that it is taken from the system once. `BasePath`
  // and `baseHolds` as for FolderUnpackTarget.
  HeldUnpackTarget(std::string BasePath, std::string& memory, size_t budget,
                   std::optional<std::vector<std::string>> baseHolds = {});

  void CreateFolders(std::span<const std::string> parts) override;
  std::unique_ptr<UnpackedFile> CreateFile(std::span<const std::string> parts,
                                           const std::string& entryName) override;

  // The held file of this name in any letter case. Valid while the memory
  // is left alone.
  std::optional<HeldFile> Find(std::string_view name) const;
  // The held files in the order they were created.
  std::vector<HeldFile> Held() const;
  // Whether anything was created in the folder.
  bool UsedFolder() const { return usedFolder_; }

 private:
  class Writer;
  struct Record {
    std::string name;
    std::string entryName;  // the entry that wrote it last, for messages
    size_t offset = 0;      // where its bytes lie in memory_
    size_t size = 0;
  };

  HeldFile View(const Record& record) const;
  // Moves a held file into the folder; returns the file there, still open.
  std::unique_ptr<UnpackedFile> MoveToFolder(const std::string& key);
  void MoveToFolderBelow(std::span<const std::string> parts);

  FolderUnpackTarget folder_;
  std::string& memory_;
  size_t budget_;
  bool usedFolder_ = false;
  std::unordered_map<std::string, Record> held_;  // by upper-case name
  std::vector<std::string> order_;                 // upper-case names, as created
};

}  // namespace kombiva
