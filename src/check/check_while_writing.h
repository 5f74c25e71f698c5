#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "check/total_file_check.h"
#include "platform/file.h"

namespace kombiva::check {

// Checks a total file while it is written, on a thread of its own: the
// check reads the file behind the writer, as far as it is written, from the
// system's cache. The writer only says how far it has come and never waits
// for the check, so the check goes on while the file is synced to the disk.
// The result is CheckTotalFile's on the finished file. Whatever the check
// does, the writing goes on as without it: nothing here throws for the
// check's sake.
class CheckWhileWriting {
 public:
  // `name` names the total file in the check's errors.
  explicit CheckWhileWriting(std::string name);
  // Stops a check that hasn't ended and waits for its thread.
  ~CheckWhileWriting();
  CheckWhileWriting(const CheckWhileWriting&) = delete;
  CheckWhileWriting& operator=(const CheckWhileWriting&) = delete;

  // The total file is written at `path` (its temporary name), from its
  // first byte on; before anything is written there.
  void ReadFrom(const std::string& path);
  // The next bytes of the total file have been written.
  void Written(std::string_view bytes);
  // The total file is complete.
  void Close();
  // After Close: waits for the check's end, asking `interrupted` before and
  // then every few hundredths of a second. Throws what the check threw
  // (kombiva::Error naming the file), or CheckInterrupted when
  // `interrupted` stopped it.
  CheckResult Result(const CheckInterruption& interrupted = nullptr);

 private:
  class Reading;
  void Run();
  void Stop();
  // Waits until `size` bytes are written, or all of them, or the check is
  // stopped.
  void WaitUntilWritten(std::unique_lock<std::mutex>& lock, int64_t size);

  const std::string name_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<platform::File> file_;  // open for reading behind the writer
  std::exception_ptr openFailure_;
  int64_t written_ = 0;
  static constexpr int64_t kNobodyWaits = INT64_MAX;
  int64_t readerWaitsFor_ = kNobodyWaits;  // the check waits until so much is written
  bool begun_ = false;
  bool closed_ = false;
  bool stopped_ = false;
  bool finished_ = false;  // the check has ended
  std::optional<CheckResult> result_;
  std::exception_ptr failure_;
  std::thread thread_;  // last: it starts once everything above is there
};

}  // namespace kombiva::check
