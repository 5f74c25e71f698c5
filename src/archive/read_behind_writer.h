#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "archive/stream.h"
#include "base/error.h"
#include "platform/file.h"

namespace kombiva {

// The size and CRC-32 of a file's bytes, in order.
struct BytesSeen {
  int64_t size = 0;
  uint32_t crc32 = 0;
  bool operator==(const BytesSeen&) const = default;
};

// Reads a file while another thread writes it: `read` runs on a thread of
// its own with a stream of the file as far as it is written, which waits
// for more and ends where the file ends. It reads from the system's cache,
// behind the writer, through a handle the writer gives it. The writer only
// says what it has written and never waits for the reading, so the reading
// goes on while the file is synced to the disk. Whatever `read` leaves
// unread is read too: the size and CRC-32 of every byte read from the file
// must be those of the bytes written, else the reading fails with
// WrittenFileChanged. Nothing here throws for the reading's sake.
class ReadBehindWriter {
 public:
  // The stream throws this once the reading is stopped.
  struct Stopped {};

  // `name` names the file in errors of the stream.
  ReadBehindWriter(std::string name, std::function<void(Stream&)> read);
  // Stops a reading that hasn't ended and waits for its thread.
  ~ReadBehindWriter();
  ReadBehindWriter(const ReadBehindWriter&) = delete;
  ReadBehindWriter& operator=(const ReadBehindWriter&) = delete;

  // The file is written from its first byte on, and read through `file`
  // (File::ReadingHandle of the writer's); before anything is written.
  void ReadFrom(platform::File file);
  // The next bytes of the file have been written.
  void Written(std::string_view bytes);
  // The file is complete.
  void Close();
  // The reading ends at its next wait.
  void Stop();
  // Waits for the reading's end, asking `interrupted` before and then
  // every few hundredths of a second; when that says yes, stops the
  // reading and returns false. Then throws WrittenFileChanged when the file
  // doesn't hold what was written, else what `read` threw.
  bool Wait(const std::function<bool()>& interrupted = nullptr);

 private:
  class Reading;
  void Run(const std::function<void(Stream&)>& read);
  // Waits until `size` bytes are written, or all of them; throws Stopped.
  int64_t WaitUntilWritten(int64_t size);
  WrittenFileChanged Changed() const;

  const std::string name_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<platform::File> file_;  // the writer's file, for reading
  BytesSeen written_;  // the CRC only by the writer's thread
  static constexpr int64_t kNobodyWaits = INT64_MAX;
  int64_t readerWaitsFor_ = kNobodyWaits;  // the reading waits until so much is written
  bool begun_ = false;
  bool closed_ = false;
  bool stopped_ = false;
  bool finished_ = false;  // the reading has ended
  std::exception_ptr failure_;
  std::thread thread_;  // last: it starts once everything above is there
};

}  // namespace kombiva
