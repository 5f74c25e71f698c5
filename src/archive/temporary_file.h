#pragma once

#include <string>
#include <string_view>

#include "platform/file.h"

namespace kombiva {

// A new file with a unique name in the folder of a target path, open for
// writing. It takes the target's place only through ReplaceTarget; if that
// doesn't happen it is closed and removed, so the target never appears
// half-written. It is locked while it lives: a killed run's file stays
// behind unlocked, and the next one in that folder removes it.
class TemporaryFile {
 public:
  // Throws platform::OsError if no file can be created in that folder.
  explicit TemporaryFile(const std::string& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  platform::File& file() { return file_; }
  // The file's name without its folder, and with it.
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }

  // Hands the content to the disk and closes the file. Throws
  // platform::OsError.
  void FinishWriting();
  // Moves the finished file over the target in one step. Throws
  // platform::OsError.
  void ReplaceTarget();

 private:
  std::string target_;
  std::string name_;
  std::string path_;
  platform::File file_;
  bool replaced_ = false;
};

// Removes the temporary files in `folder` that no one holds, whatever their
// age: a file that is being written is held all along.
void RemoveLeftTemporaryFiles(const std::string& folder);

// Writes `content` as the file `target` through a temporary file beside it,
// moved over the target in one step: the target appears complete or not at
// all, and a link of that name is replaced, never written through. Throws
// platform::OsError naming the file that failed.
void WriteThroughTemporaryFile(const std::string& target, std::string_view content);

}  // namespace kombiva
