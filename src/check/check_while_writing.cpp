#include "check/check_while_writing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "archive/stream.h"

namespace kombiva::check {
namespace {

// The ring the writer fills and the check empties.
constexpr size_t kRingBytes = size_t{4} << 20;
// How far back the check may step: the TAR walk looks at a header's type
// once more, 512 bytes back.
constexpr int64_t kHistoryBytes = int64_t{64} << 10;
// How often Result asks whether to stop.
constexpr auto kAskEvery = std::chrono::milliseconds(50);

}  // namespace

// The check's side: the written bytes as a stream, read from the front.
class CheckWhileWriting::Reading : public Stream {
 public:
  explicit Reading(CheckWhileWriting& owner) : owner_(owner) {}

  // Waits for bytes; fewer than `size` at the end of the total file only.
  size_t Read(void* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      int64_t available = Available();
      if (available == 0) break;
      size_t n = static_cast<size_t>(std::min<int64_t>(available, static_cast<int64_t>(size - done)));
      owner_.CopyOut(position_, static_cast<char*>(data) + done, n);
      done += n;
      position_ += static_cast<int64_t>(n);
      Release();
    }
    return done;
  }
  size_t Write(const void*, size_t) override { return 0; }
  // Forward anywhere, also past what is written (the writer then needn't
  // keep what is passed over); back as far as the history reaches.
  void Seek(int64_t position) override {
    if (position < position_) {
      std::lock_guard lock(owner_.mutex_);
      if (position < owner_.released_) throw Error(owner_.name_ + ": the check stepped back too far in the total file");
    }
    position_ = position;
    Release();
  }
  int64_t Position() const override { return position_; }
  // At least the position once the writer has come that far, else known
  // when it is done: so a walk that skips an entry's data may ask whether
  // the file holds all of it without waiting for its end.
  int64_t Size() const override {
    std::unique_lock lock(owner_.mutex_);
    owner_.changed_.wait(lock, [&] { return owner_.written_ >= position_ || owner_.closed_ || owner_.stopped_; });
    if (owner_.stopped_) throw CheckInterrupted{};
    return owner_.written_;
  }

 private:
  // Bytes written beyond the position, waiting for some; 0 at the end.
  int64_t Available() {
    std::unique_lock lock(owner_.mutex_);
    owner_.changed_.wait(lock, [&] { return owner_.written_ > position_ || owner_.closed_ || owner_.stopped_; });
    if (owner_.stopped_) throw CheckInterrupted{};
    return std::max<int64_t>(owner_.written_ - position_, 0);
  }

  // What lies further back than the history may be written over.
  void Release() {
    std::lock_guard lock(owner_.mutex_);
    int64_t released = std::max(owner_.released_, position_ - kHistoryBytes);
    if (released == owner_.released_) return;
    owner_.released_ = released;
    owner_.changed_.notify_all();
  }

  CheckWhileWriting& owner_;
  int64_t position_ = 0;
};

CheckWhileWriting::CheckWhileWriting(std::string name)
    : name_(std::move(name)), ring_(kRingBytes), thread_([this] { Run(); }) {}

CheckWhileWriting::~CheckWhileWriting() {
  Stop();
  if (thread_.joinable()) thread_.join();
}

void CheckWhileWriting::Run() {
  std::optional<CheckResult> result;
  std::exception_ptr failure;
  try {
    Reading reading(*this);
    result = CheckTotalArchive(reading, name_);
  } catch (...) {
    failure = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  result_ = std::move(result);
  failure_ = failure;
  finished_ = true;
  changed_.notify_all();
}

// The bytes at `position` are in the ring: the writer wrote them and
// doesn't write over them before the reader releases them.
void CheckWhileWriting::CopyOut(int64_t position, char* data, size_t size) const {
  size_t at = static_cast<size_t>(position % static_cast<int64_t>(ring_.size()));
  size_t first = std::min(size, ring_.size() - at);
  std::memcpy(data, ring_.data() + at, first);
  std::memcpy(data + first, ring_.data(), size - first);
}

// Copied where the check doesn't read: between the end of what is written
// and the start of what it still needs. Bytes the check has passed over
// before they came aren't kept at all.
void CheckWhileWriting::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    size_t n;
    int64_t at;
    {
      std::unique_lock lock(mutex_);
      auto room = [&] { return static_cast<int64_t>(ring_.size()) - (written_ - released_); };
      // Room for all of it or half the ring, so that writer and check take
      // turns in large steps, not after every piece the check reads.
      int64_t wanted = std::min(static_cast<int64_t>(bytes.size()), static_cast<int64_t>(ring_.size() / 2));
      changed_.wait(lock, [&] { return room() >= wanted || finished_ || stopped_; });
      if (finished_ || stopped_) return;
      if (released_ > written_) {
        size_t passed = static_cast<size_t>(std::min<int64_t>(released_ - written_, static_cast<int64_t>(bytes.size())));
        written_ += static_cast<int64_t>(passed);
        bytes.remove_prefix(passed);
        changed_.notify_all();
        continue;
      }
      n = static_cast<size_t>(std::min<int64_t>(room(), static_cast<int64_t>(bytes.size())));
      at = written_;
    }
    size_t offset = static_cast<size_t>(at % static_cast<int64_t>(ring_.size()));
    size_t first = std::min(n, ring_.size() - offset);
    std::memcpy(ring_.data() + offset, bytes.data(), first);
    std::memcpy(ring_.data(), bytes.data() + first, n - first);
    bytes.remove_prefix(n);
    std::lock_guard lock(mutex_);
    written_ += static_cast<int64_t>(n);
    changed_.notify_all();
  }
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
