#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace kombiva::platform {

// Where the names a ReplacementFile passes under on its way to its place
// are noted, so that the next run can remove exactly the file a killed one
// left under such a name. Told before the file has the name, and again
// once it has it no more.
class PassingNames {
 public:
  virtual void Noted(const std::string& path, const PathFacts& file) = 0;
  virtual void Gone(const std::string& path) = 0;

 protected:
  ~PassingNames() = default;
};

// A new file in the folder of `target`, open for writing and reading, that
// takes the target's place in one step once it is complete, and before
// that has no name anything could mistake for someone else's file: on
// Linux it has none (O_TMPFILE); on Windows its fresh name is marked for
// deletion at once, so that the file goes with its handle, also when the
// process is killed. Where the file system can do neither, it has a fresh
// name ("~kombiva-<16 hex digits>.tmp") that only this object removes.
// A file that doesn't take the target's place is gone when the object is.
class ReplacementFile {
 public:
  // `target` may name no file yet; its folder must exist. Throws OsError
  // naming the target.
  explicit ReplacementFile(const std::string& target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // For writing, until the file is in its place; its errors name the
  // target.
  File& file() { return file_; }
  const File& file() const { return file_; }
  const std::string& target() const { return target_; }
  // A handle for reading the file while it is written, with a position of
  // its own, that goes on reading it in its place; once. The file it reads
  // is the one written, whatever names it has meanwhile.
  File ReadingHandle();

  // Puts the file in the target's place in one step, replacing a file of
  // that name. A link, folder, device or FIFO there is refused, and so is a
  // read-only file, as on Windows. Where this takes two steps (linking in
  // under a fresh name, then renaming over the target), `passing` hears of
  // the fresh name. Then the file is closed for writing, so that others may
  // open it as any other. Throws OsError naming the target; the file stays
  // this object's then.
  void ReplaceTarget(PassingNames* passing = nullptr);
  // Whether the target's name leads to this file, unchanged (after
  // ReplaceTarget, until something else takes its place).
  bool IsAtTarget() const;

 private:
  void Discard() noexcept;
  void Placed() noexcept;

  std::string target_;
  std::string name_;  // while the file has a name of its own, that
  File file_;
  File reading_;  // made with the file where it can't be made later
  bool hidden_ = false;  // no name leads to it
  std::optional<PathFacts> placed_;  // the file as it was put in its place
};

// A fresh name for a file on its way to its place: "~kombiva-", 16 random
// hexadecimal digits, ".tmp".
std::string FreshPassingName();

// Writes `content` as the file `target` through a ReplacementFile: the
// target appears complete or not at all. Throws OsError naming the target.
void WriteFileInOneStep(const std::string& target, std::string_view content, PassingNames* passing = nullptr);

}  // namespace kombiva::platform
