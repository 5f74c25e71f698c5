#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "check/total_file_check.h"

namespace kombiva::check {

// Checks a total file from its bytes as they are written, on a thread of
// its own, so that the check needn't read the file again. The writer copies
// each piece into a ring of a few MiB and goes on; it waits only while the
// check is that far behind. The result is CheckTotalFile's on the finished file.
// Whatever the check does, the writing goes on as without it: Write never
// throws for the check's sake, and a check that failed takes no more bytes.
class CheckWhileWriting {
 public:
  // `name` names the total file in the check's errors.
  explicit CheckWhileWriting(std::string name);
  // Stops a check that hasn't ended and waits for its thread.
  ~CheckWhileWriting();
  CheckWhileWriting(const CheckWhileWriting&) = delete;
  CheckWhileWriting& operator=(const CheckWhileWriting&) = delete;

  // The next bytes of the total file.
  void Write(std::string_view bytes);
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
  void CopyOut(int64_t position, char* data, size_t size) const;

  const std::string name_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // The bytes between released_ and written_, at their position modulo its
  // size: the check may still read them.
  std::vector<char> ring_;
  int64_t written_ = 0;
  int64_t released_ = 0;
  bool closed_ = false;
  bool stopped_ = false;
  bool finished_ = false;  // the check has ended
  std::optional<CheckResult> result_;
  std::exception_ptr failure_;
  std::thread thread_;  // last: it starts once everything above is there
};

}  // namespace kombiva::check
