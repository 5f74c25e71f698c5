#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/read_behind_writer.h"
#include "check/total_file_check.h"

namespace kombiva::check {

// Checks a total file while it is written, on a thread of its own that
// reads the file behind the writer (ReadBehindWriter): the writing never
// waits for the check, and the check goes on while the file is synced to
// the disk. The result is CheckTotalFile's on the finished file. Whatever
// the check does, the writing goes on as without it: nothing here throws
// for the check's sake.
class CheckWhileWriting {
 public:
  // `name` names the total file in the check's errors.
  explicit CheckWhileWriting(const std::string& name);

  // The total file is written from its first byte on and read through
  // `file`, a reading handle the writer gives; before anything is written.
  void ReadFrom(platform::File file) { reader_.ReadFrom(std::move(file)); }
  // The next bytes of the total file have been written.
  void Written(std::string_view bytes) { reader_.Written(bytes); }
  // The total file is complete.
  void Close() { reader_.Close(); }
  // After Close: waits for the check's end, asking `interrupted` before and
  // then every few hundredths of a second. Throws WrittenFileChanged when
  // the file on disk doesn't hold the bytes written, what the check threw
  // (kombiva::Error naming the file), or CheckInterrupted when
  // `interrupted` stopped it.
  CheckResult Result(const CheckInterruption& interrupted = nullptr);

 private:
  std::optional<CheckResult> result_;
  ReadBehindWriter reader_;  // last: its thread starts once result_ is there
};

}  // namespace kombiva::check
