#pragma once

#include <string>

#include "platform/file.h"

namespace kombiva {

// A new file with a unique name in the folder of a target path, open for
// writing. It takes the target's place only through ReplaceTarget; if that
// doesn't happen it is closed and removed, so the target never appears
// half-written.
class TemporaryFile {
 public:
  // Throws platform::OsError if no file can be created in that folder.
  explicit TemporaryFile(const std::string& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  platform::File& file() { return file_; }
  // The file's name without its folder.
  const std::string& name() const { return name_; }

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

}  // namespace kombiva
