/*
 * Implements LineFile, a buffered byte reader and writer for CSV lines. Reading refills one buffer
 * from platform::File through HaveByte; ReadPiece copies bytes up to the nearest CR, LF or Ctrl-Z
 * that NextLineEnd finds, and ReadLine, SkipLine and ReadLinePiece all build on it. Writing
 * collects bytes in the same buffer through Put and hands them to the file in Flush. state_
 * decides which calls are allowed, and each platform failure caught here is turned into an
 * InOutError naming the file.
 */
#include "merge/line_file.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "base/line_limit.h"
#include "merge/errors.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';

const char* Find(const char* from, const char* end, char byte) {
  // Returning end rather than null when the byte is absent lets NextLineEnd take the minimum of
  // the three searches directly.
  auto* found = static_cast<const char*>(std::memchr(from, byte, static_cast<size_t>(end - from)));
  return found ? found : end;
}

platform::Access AccessOf(bool writing) { return writing ? platform::Access::Writing : platform::Access::Reading; }

}  // namespace

// A buffer size of 0 is raised to 1, so Put and ReadPiece always make progress.
LineFile::LineFile(size_t bufferSize) : bufferSize_(std::max<size_t>(bufferSize, 1)) {}

LineFile::~LineFile() {
  if (state_ != State::Writing) return;
  try {
    // Only a writing file holds bytes to lose; a failure is swallowed because a destructor that
    // throws during unwinding would terminate the program.
    Flush();
  } catch (const InOutError&) {
  }
}

void LineFile::OpenRead(const std::string& name) { Open(name, platform::File::Mode::Read, State::Reading); }

// No buffer is used: next_ and end_ point into content, and file_ is left closed, so HaveByte
// reports the end once these bytes are consumed.
void LineFile::OpenRead(const std::string& name, std::string_view content) {
  if (state_ != State::Closed) Close();
  name_ = name;
  next_ = content.data();
  end_ = next_ + content.size();
  nextCr_ = nextLf_ = nextEof_ = nullptr;
  used_ = 0;
  lineNumber_ = 0;
  inLine_ = false;
  state_ = State::Reading;
}

void LineFile::OpenWrite(const std::string& name) { Open(name, platform::File::Mode::Create, State::Writing); }

void LineFile::OpenAppend(const std::string& name) { Open(name, platform::File::Mode::Append, State::Writing); }

void LineFile::Open(const std::string& name, platform::File::Mode mode, State state) {
  if (state_ != State::Closed) Close();
  name_ = name;
  try {
    file_ = platform::File(name, mode);
  } catch (const platform::OsError& error) {
    throw InOutError(error.code(), name_, AccessOf(state == State::Writing));
  }
  // The buffer is allocated once and kept across reopenings; it is left uninitialised since only
  // bytes read or put into it are ever used.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize_);
  // Reading starts with an empty range, so the first HaveByte refills the buffer.
  next_ = end_ = buffer_.get();
  nextCr_ = nextLf_ = nextEof_ = nullptr;
  used_ = 0;
  lineNumber_ = 0;
  inLine_ = false;
  state_ = state;
}

void LineFile::RequireReading() const {
  if (state_ == State::Closed) throw InOutError::Misuse(io_code::kFileNotOpen, name_);
  if (state_ == State::Writing) throw InOutError::Misuse(io_code::kNotOpenForInput, name_);
}

// Refills the buffer when it is used up; false at the end of the file.
// Content read from memory has no file behind it.
bool LineFile::HaveByte() {
  if (next_ < end_) return true;
  if (!file_.IsOpen()) return false;
  size_t count;
  try {
    count = file_.Read(buffer_.get(), bufferSize_);
  } catch (const platform::OsError& error) {
    throw InOutError(error.code(), name_);
  }
  next_ = buffer_.get();
  end_ = next_ + count;
  // The cached line-end positions point into the old buffer contents and must be reset on every
  // refill.
  nextCr_ = nextLf_ = nextEof_ = nullptr;
  return count > 0;
}

const char* LineFile::NextLineEnd() {
  // A cached position is reused while it lies at or after next_; once next_ has passed it, the
  // search runs again from next_.
  if (!nextCr_ || nextCr_ < next_) nextCr_ = Find(next_, end_, kCr);
  if (!nextLf_ || nextLf_ < next_) nextLf_ = Find(next_, end_, kLf);
  if (!nextEof_ || nextEof_ < next_) nextEof_ = Find(next_, end_, kCtrlZ);
  return std::min({nextCr_, nextLf_, nextEof_});
}

bool LineFile::AtEnd() {
  RequireReading();
  // A Ctrl-Z at the read position counts as the end, whatever follows it.
  return !HaveByte() || *next_ == kCtrlZ;
}

int64_t LineFile::BytesLeftUnread() {
  if (!HaveByte()) return 0;
  // The bytes still in the file plus those still in the buffer; called once AtEnd is true, this
  // counts a Ctrl-Z and everything after it.
  int64_t inFile = file_.IsOpen() ? file_.Size() - file_.Position() : 0;
  return inFile + (end_ - next_);
}

std::string LineFile::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

// Pieces up to the limit; a line that goes on beyond it ends the reading.
void LineFile::ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    size_t before = line.size();
    // Each pass asks for at most what is left of the limit, and ReadPiece stops at the buffer's
    // end too, so a long line takes several passes.
    if (ReadPiece(line, kLineLimitBytes - line.size())) return;
    // A pass that added nothing while the line already holds exactly the limit means the line goes
    // on beyond it; a line of exactly the limit still ends normally, because ReadPiece with most 0
    // consumes a line end that comes next.
    if (line.size() == before && before == kLineLimitBytes) throw LineLongerThanLimit(name_, lineNumber_);
  }
}

bool LineFile::ReadLinePiece(std::string& piece) { return ReadPiece(piece, bufferSize_); }

void LineFile::SkipLine() {
  std::string piece;
  while (!ReadLinePiece(piece)) piece.clear();
}

// Takes nothing when `most` is 0, but still tells a line end that comes
// next; the end of the content ends a line too.
bool LineFile::ReadPiece(std::string& piece, size_t most) {
  RequireReading();
  if (!inLine_) {
    // The line number counts up when a line begins, and only when content remains, so it names the
    // line being read.
    if (AtEnd()) return true;
    inLine_ = true;
    ++lineNumber_;
  }
  // The content ended in mid-line without a line end, and that ends the line.
  if (!HaveByte()) {
    inLine_ = false;
    return true;
  }
  const char* lineEnd = NextLineEnd();
  // stop is the nearest of the line end, the buffer's end and `most` bytes ahead.
  const char* stop = std::min(lineEnd, next_ + std::min(most, static_cast<size_t>(end_ - next_)));
  AppendToLine(piece, std::string_view(next_, static_cast<size_t>(stop - next_)));
  next_ = stop;
  // Reaching the buffer's end or the byte limit before the line end leaves the line open; the next
  // call continues it after a refill, or ends it if nothing is left.
  if (stop == end_ || stop < lineEnd) return false;
  ConsumeLineEnd();
  inLine_ = false;
  return true;
}

// A Ctrl-Z stays: it ends everything behind it.
void LineFile::ConsumeLineEnd() {
  char byte = *next_;
  // The Ctrl-Z is not consumed, so every later AtEnd keeps reporting the end.
  if (byte == kCtrlZ) return;
  ++next_;
  // CR followed by LF is one line end even when the LF lies beyond a refill, which HaveByte may
  // perform here.
  if (byte == kCr && HaveByte() && *next_ == kLf) ++next_;
}

void LineFile::WriteLine(std::string_view text) {
  WritePiece(text);
  // Every written line ends with CR LF, whatever line end the input used.
  Put("\r\n", 2);
}

void LineFile::WritePiece(std::string_view text) {
  if (state_ == State::Closed) throw InOutError::Misuse(io_code::kFileNotOpen, name_);
  if (state_ == State::Reading) throw InOutError::Misuse(io_code::kNotOpenForOutput, name_);
  Put(text.data(), text.size());
}

void LineFile::Put(const char* data, size_t size) {
  while (size > 0) {
    // The buffer is written out only when full; a text longer than the buffer goes through in
    // several chunks.
    if (used_ == bufferSize_) Flush();
    size_t count = std::min(size, bufferSize_ - used_);
    std::memcpy(buffer_.get() + used_, data, count);
    used_ += count;
    data += count;
    size -= count;
  }
}

// A write that fails or falls short is a full disk, whatever the system says.
void LineFile::Flush() {
  // used_ is cleared before writing, so a failed write drops the buffered bytes instead of
  // retrying them on the next Flush or in the destructor.
  size_t count = std::exchange(used_, 0);
  if (count == 0) return;
  try {
    file_.Write(buffer_.get(), count);
  } catch (const platform::OsError&) {
    throw InOutError(platform::win::kDiskFull, name_, platform::Access::Writing);
  }
}

void LineFile::Close() {
  // Closing a file that is already closed throws kFileNotOpen.
  if (state_ == State::Closed) throw InOutError::Misuse(io_code::kFileNotOpen, name_);
  std::optional<InOutError> failure;
  platform::Access access = AccessOf(state_ == State::Writing);
  if (state_ == State::Writing) {
    try {
      Flush();
    } catch (const InOutError& error) {
      // The flush failure is kept and wins over a later one from closing the handle; the handle is
      // closed and the state reset either way before it is thrown.
      failure = error;
    }
  }
  state_ = State::Closed;
  try {
    file_.Close();
  } catch (const platform::OsError& error) {
    if (!failure) failure = InOutError(error.code(), name_, access);
  }
  // Resetting file_ lets a later in-memory OpenRead see no file behind its content.
  file_ = platform::File();
  if (failure) throw *failure;
}

void AppendToLine(std::string& text, std::string_view more) {
  size_t needed = text.size() + more.size();
  if (needed > text.capacity()) {
    // The doubling is capped at the limit: with 10 MiB capacity, 3 MiB more reserves 16 MiB, while
    // 7 MiB more reserves the 17 MiB needed.
    text.reserve(std::max(needed, std::min(2 * text.capacity(), kLineLimitBytes)));
  }
  text.append(more);
}

}  // namespace kombiva
