#include "check/check_while_writing.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "archive/stream.h"
#include "base/error.h"

namespace kombiva::check {
namespace {

// The check reads the file in pieces of this size, and once it has read
// all that is written, waits for as much more before it goes on.
constexpr int64_t kReadBytes = int64_t{256} << 10;
// How often Result asks whether to stop.
constexpr auto kAskEvery = std::chrono::milliseconds(50);

}  // namespace

// The check's side: the file as far as it is written, read in pieces.
class CheckWhileWriting::Reading : public Stream {
 public:
  explicit Reading(CheckWhileWriting& owner) : owner_(owner), buffer_(static_cast<size_t>(kReadBytes)) {}

  // Waits for bytes; fewer than `size` at the end of the total file only.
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
  // when it is done: so a walk that skips an entry's data may ask whether
  // the file holds all of it without waiting for its end.
  int64_t Size() const override {
    std::unique_lock lock(owner_.mutex_);
    owner_.WaitUntilWritten(lock, position_);
    if (owner_.stopped_) throw CheckInterrupted{};
    return owner_.written_;
  }

 private:
  // Reads what is written from the position on; false at the end.
  bool Fill() {
    int64_t end;
    {
      std::unique_lock lock(owner_.mutex_);
      if (owner_.written_ < position_ + kReadBytes) owner_.WaitUntilWritten(lock, position_ + kReadBytes);
      if (owner_.stopped_) throw CheckInterrupted{};
      end = owner_.written_;
    }
    if (end <= position_) return false;
    size_t wanted = static_cast<size_t>(std::min(end - position_, kReadBytes));
    size_t got = 0;
    try {
      owner_.file_->Seek(position_);
      got = owner_.file_->Read(buffer_.data(), wanted);
    } catch (const platform::OsError& error) {
      throw InputUnreadable(owner_.name_ + ": " + error.what(), {owner_.name_});
    }
    if (got < wanted) throw InputUnreadable(owner_.name_ + ": the file is shorter than written", {owner_.name_});
    bufferStart_ = position_;
    bufferSize_ = static_cast<int64_t>(got);
    return true;
  }

  CheckWhileWriting& owner_;
  std::vector<char> buffer_;
  int64_t bufferStart_ = 0;
  int64_t bufferSize_ = 0;
  int64_t position_ = 0;
};

CheckWhileWriting::CheckWhileWriting(std::string name) : name_(std::move(name)), thread_([this] { Run(); }) {}

CheckWhileWriting::~CheckWhileWriting() {
  Stop();
  if (thread_.joinable()) thread_.join();
}

// A file that can't be opened for reading fails the check, not the writing.
void CheckWhileWriting::ReadFrom(const std::string& path) {
  std::optional<platform::File> file;
  std::exception_ptr failure;
  try {
    file.emplace(path, platform::File::Mode::ReadBehindWriter, platform::File::Lookup::AsWritten);
  } catch (const platform::OsError& error) {
    failure = std::make_exception_ptr(InputUnreadable(name_ + ": " + error.what(), {name_}));
  }
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
  openFailure_ = failure;
  begun_ = true;
  changed_.notify_all();
}

void CheckWhileWriting::Run() {
  std::optional<CheckResult> result;
  std::exception_ptr failure;
  try {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return begun_ || closed_ || stopped_; });
      if (stopped_) throw CheckInterrupted{};
      failure = openFailure_;
    }
    if (!failure) {
      Reading reading(*this);
      result = CheckTotalArchive(reading, name_);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  result_ = std::move(result);
  failure_ = failure;
  finished_ = true;
  file_.reset();  // the writer may remove the file
  changed_.notify_all();
}

// The check is woken only when it waits and enough has come: the writer
// writes many pieces to a millisecond.
void CheckWhileWriting::Written(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  written_ += static_cast<int64_t>(bytes.size());
  if (written_ >= readerWaitsFor_) changed_.notify_all();
}

void CheckWhileWriting::WaitUntilWritten(std::unique_lock<std::mutex>& lock, int64_t size) {
  readerWaitsFor_ = size;
  changed_.wait(lock, [&] { return written_ >= size || closed_ || stopped_; });
  readerWaitsFor_ = kNobodyWaits;
}

void CheckWhileWriting::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void CheckWhileWriting::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

CheckResult CheckWhileWriting::Result(const CheckInterruption& interrupted) {
  for (;;) {
    if (interrupted && interrupted()) {
      Stop();
      thread_.join();
      throw CheckInterrupted{};
    }
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, kAskEvery, [&] { return finished_; })) break;
  }
  thread_.join();
  if (failure_) std::rethrow_exception(failure_);
  return std::move(*result_);
}

}  // namespace kombiva::check
