/*
 * Gives the merge one view of an input's unpacked files, whether the unpacking held them in memory
 * or wrote them into the working folder. The constructor unpacks the gzip input, lists the folder
 * if it was used, and adds the names of the held files. FileNamed, Lines and CopyFile look a name
 * up in memory first and fall back to the folder. RemoveFromFolder empties only what that listing
 * found.
 */
#include "app/unpacked_input.h"

#include <algorithm>

#include "app/working_folders.h"

namespace kombiva {

// The folder holds just its marker: the preparation emptied it, and so does
// the input before.
UnpackedInput::UnpackedInput(const std::string& input, const std::string& folder, std::string& memory, size_t budget,
                             const UnpackOptions& options)
    : folder_(folder), unpacking_(folder, memory, budget, std::vector<std::string>{kWorkingFolderMarker}) {
  ExtractGZip(input, unpacking_, options);
  // The folder is listed only if the unpacking wrote into it; otherwise inFolder_ stays empty and
  // every name comes from memory.
  if (unpacking_.UsedFolder()) {
    inFolder_ = platform::ListFolder(folder_);
    std::erase_if(inFolder_, [](const auto& entry) { return entry.name == kWorkingFolderMarker; });
  }
  names_ = inFolder_;
  for (const auto& file : unpacking_.Held()) names_.push_back({std::string(file.name), false});
}

std::optional<std::string> UnpackedInput::FileNamed(std::string_view name) const {
  auto found = std::find_if(names_.begin(), names_.end(), [&](const platform::FolderEntry& entry) {
    return !entry.isFolder && platform::SameName(entry.name, name);
  });
  if (found == names_.end()) return std::nullopt;
  return found->name;
}

std::unique_ptr<LineFile> UnpackedInput::Lines(const std::string& name) const {
  auto lines = std::make_unique<LineFile>();
  if (auto held = unpacking_.Find(name)) {
    lines->OpenRead(folder_ + name, held->content);
  } else {
    lines->OpenRead(folder_ + name);
  }
  return lines;
}

void UnpackedInput::CopyFile(const std::string& name, const std::string& to, platform::File::Lookup targetLookup) const {
  if (auto held = unpacking_.Find(name)) {
    WriteIntoWorkingFolder(held->content, folder_ + name, to, targetLookup);
  } else {
    CopyIntoWorkingFolder(folder_ + name, to, targetLookup);
  }
}

void UnpackedInput::RemoveFromFolder() const { EmptyWorkingFolder(folder_, inFolder_); }

}  // namespace kombiva
