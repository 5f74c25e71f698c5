#include "archive/read_behind_writer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <vector>

#include "archive/crc32.h"

namespace kombiva {
namespace {

// The file is read in pieces of this size; a reading that has read all
// that is written waits for as much more before it goes on.
constexpr int64_t kReadBytes = int64_t{256} << 10;
// How often Wait asks whether to stop.
constexpr auto kAskEvery = std::chrono::milliseconds(50);

}  // namespace

// The reading's side: the file as far as it is written, read in pieces,
// each byte of it once and in order for the CRC, also where the reader
// skips.
class ReadBehindWriter::Reading : public Stream {
 public:
  explicit Reading(ReadBehindWriter& owner) : owner_(owner), buffer_(static_cast<size_t>(kReadBytes)) {}

  // Waits for bytes; fewer than `size` at the end of the file only.
  size_t Read(void* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      if ((position_ < bufferStart_ || position_ >= bufferStart_ + bufferSize_) && !Fill()) break;
      size_t at = static_cast<size_t>(position_ - bufferStart_);
      size_t n = std::min(size - done, static_cast<size_t>(bufferSize_) - at);
      std::memcpy(static_cast<char*>(data) + done, buffer_.data() + at, n);
      done += n;
      position_ += static_cast<int64_t>(n);
    }
    return done;
  }
  size_t Write(const void*, size_t) override { return 0; }
  // Anywhere: the file keeps what is written.
  void Seek(int64_t position) override { position_ = position; }
  int64_t Position() const override { return position_; }
  // At least the position once the writer has come that far, else known
  // when it is done: so a reader that skips data may ask whether the file
  // holds all of it without waiting for its end.
  int64_t Size() const override { return owner_.WaitUntilWritten(position_); }

  // Reads what the reader left, to the end of the file; the bytes read.
  BytesSeen ReadToEnd() {
    while (ReadPiece(seen_.size)) {
    }
    return seen_;
  }

 private:
  // Reads what is written from the position on; false at the end.
  bool Fill() {
    while (seen_.size < position_) {
      if (!ReadPiece(seen_.size)) return false;
    }
    return ReadPiece(position_);
  }

  // Reads up to a piece from `at`, once so much is written or the file is
  // complete; false at its end. What it reads first is added to the CRC.
  bool ReadPiece(int64_t at) {
    int64_t end = owner_.WaitUntilWritten(at + kReadBytes);
    if (end <= at) return false;
    size_t wanted = static_cast<size_t>(std::min(end - at, kReadBytes));
    size_t got = 0;
    try {
      owner_.file_->Seek(at);
      got = owner_.file_->Read(buffer_.data(), wanted);
    } catch (const platform::OsError& error) {
      throw InputUnreadable(error.reason(), {owner_.name_}, ReasonNames::Nothing);
    }
    if (got < wanted) throw owner_.Changed();
    bufferStart_ = at;
    bufferSize_ = static_cast<int64_t>(got);
    if (at <= seen_.size && seen_.size < at + bufferSize_) {
      size_t fresh = static_cast<size_t>(seen_.size - at);
      seen_.crc32 = Crc32(seen_.crc32, std::string_view(buffer_.data() + fresh, got - fresh));
      seen_.size = at + bufferSize_;
    }
    return true;
  }

  ReadBehindWriter& owner_;
  std::vector<char> buffer_;
  int64_t bufferStart_ = 0;
  int64_t bufferSize_ = 0;
  int64_t position_ = 0;
  BytesSeen seen_;  // the bytes from the file's start on, read once each
};

ReadBehindWriter::ReadBehindWriter(std::string name, std::function<void(Stream&)> read)
    : name_(std::move(name)), thread_([this, read = std::move(read)] { Run(read); }) {}

ReadBehindWriter::~ReadBehindWriter() {
  Stop();
  if (thread_.joinable()) thread_.join();
}

void ReadBehindWriter::ReadFrom(platform::File file) {
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
  begun_ = true;
  changed_.notify_all();
}

WrittenFileChanged ReadBehindWriter::Changed() const {
  return WrittenFileChanged(
      name_ + ": another program changed the file while Kombiva wrote it; it doesn't hold what Kombiva wrote",
      {name_});
}

// A reading that fails is finished all the same: whether the file holds
// what was written tells whether the failure is the file's own. The bytes
// written are complete once the writer closed the file.
void ReadBehindWriter::Run(const std::function<void(Stream&)>& read) {
  std::exception_ptr failure;
  try {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return begun_ || closed_ || stopped_; });
      if (stopped_) throw Stopped{};
      if (!begun_) throw InputUnreadable(name_ + ": the writer gave no file to read", {name_});
    }
    Reading reading(*this);
    try {
      read(reading);
    } catch (const Stopped&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    BytesSeen seen = reading.ReadToEnd();
    std::lock_guard lock(mutex_);
    if (seen != written_ || file_->Size() != written_.size) failure = std::make_exception_ptr(Changed());
  } catch (...) {
    failure = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  failure_ = failure;
  finished_ = true;
  file_.reset();
  changed_.notify_all();
}

// The reading is woken only when it waits and enough has come: the writer
// writes many pieces to a millisecond.
void ReadBehindWriter::Written(std::string_view bytes) {
  uint32_t crc = Crc32(written_.crc32, bytes);  // outside the lock: only this thread changes it
  std::lock_guard lock(mutex_);
  written_.crc32 = crc;
  written_.size += static_cast<int64_t>(bytes.size());
  if (written_.size >= readerWaitsFor_) changed_.notify_all();
}

int64_t ReadBehindWriter::WaitUntilWritten(int64_t size) {
  std::unique_lock lock(mutex_);
  if (written_.size < size && !closed_) {
    readerWaitsFor_ = size;
    changed_.wait(lock, [&] { return written_.size >= size || closed_ || stopped_; });
    readerWaitsFor_ = kNobodyWaits;
  }
  if (stopped_) throw Stopped{};
  return written_.size;
}

void ReadBehindWriter::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void ReadBehindWriter::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

bool ReadBehindWriter::Wait(const std::function<bool()>& interrupted) {
  for (;;) {
    if (interrupted && interrupted()) {
      Stop();
      if (thread_.joinable()) thread_.join();
      return false;
    }
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, kAskEvery, [&] { return finished_; })) break;
  }
  if (thread_.joinable()) thread_.join();
  if (failure_) std::rethrow_exception(failure_);
  return true;
}

}  // namespace kombiva
