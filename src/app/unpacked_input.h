#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/extract_gzip.h"
#include "archive/held_unpack_target.h"
#include "merge/line_file.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kombiva {

// An input's files once unpacked: held in memory while they fit into a
// budget, the rest in a working folder. The run asks it for what the input
// brought, for the lines of a file and for a copy of one, and never minds
// where a file lies.
class UnpackedInput {
 public:
  // Unpacks `input`. Its files are held in `memory`, at most `budget` bytes
  // of it; a run passes the same memory for every input, so that it is
  // taken from the system once. The rest goes into `folder`, a working
  // folder that holds nothing but its marker. Throws kombiva::Error.
  UnpackedInput(const std::string& input, const std::string& folder, std::string& memory, size_t budget,
                const UnpackOptions& options);
  UnpackedInput(const UnpackedInput&) = delete;
  UnpackedInput& operator=(const UnpackedInput&) = delete;

  // The files and folders directly in the input, by the names they got.
  const std::vector<platform::FolderEntry>& Names() const { return names_; }
  // The input's file of this name in any letter case, as it is spelt there.
  std::optional<std::string> FileNamed(std::string_view name) const;
  // The lines of the input's file `name` (as Names() spells it). Throws
  // InOutError naming it.
  std::unique_ptr<LineFile> Lines(const std::string& name) const;
  // Copies the input's file `name` to `to`, replacing what is there; a
  // failure names both.
  void CopyFile(const std::string& name, const std::string& to, platform::File::Lookup targetLookup) const;
  // Empties the working folder again, but for its marker.
  void RemoveFromFolder() const;

 private:
  std::string folder_;
  HeldUnpackTarget unpacking_;
  std::vector<platform::FolderEntry> inFolder_;  // what the input put into the folder
  std::vector<platform::FolderEntry> names_;
};

}  // namespace kombiva
