#include "archive/stream.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"
#include "platform/os_error.h"

namespace kombiva {

namespace {

std::string WithReason(const char* text, const platform::OsError& reason, const std::string& file) {
  return std::string(text) + ": " + reason.text() + " (" + file + ")";
}

}  // namespace

Error StreamWriteError(const platform::OsError& reason, const std::string& file) {
  return platform::WriteFailure(WithReason(kStreamWriteError, reason, file), reason, file);
}

InputUnreadable StreamReadError(const platform::OsError& reason, const std::string& file) {
  return InputUnreadable(WithReason(kStreamReadError, reason, file), {file});
}

void Stream::ReadBuffer(void* data, size_t size) {
  if (Read(data, size) != size) throw DataEnded();
}

void Stream::WriteBuffer(const void* data, size_t size) {
  if (Write(data, size) != size) throw NotWritable(kStreamWriteError, {}, ReasonNames::Nothing);
}

size_t MemoryStream::Read(void* data, size_t size) {
  if (position_ >= Size()) return 0;
  size_t n = std::min(size, static_cast<size_t>(Size() - position_));
  std::memcpy(data, bytes_.data() + position_, n);
  position_ += static_cast<int64_t>(n);
  return n;
}

size_t MemoryStream::Write(const void* data, size_t size) {
  size_t end = static_cast<size_t>(position_) + size;
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, data, size);
  position_ = static_cast<int64_t>(end);
  return size;
}

void MemoryStream::Seek(int64_t position) { position_ = std::max<int64_t>(position, 0); }

size_t FileStream::Read(void* data, size_t size) {
  try {
    return file_.Read(data, size);
  } catch (const platform::OsError& error) {
    throw StreamReadError(error, file_.path());
  }
}

size_t FileStream::Write(const void* data, size_t size) {
  try {
    file_.Write(data, size);
    return size;
  } catch (const platform::OsError& error) {
    throw StreamWriteError(error, file_.path());
  }
}

}  // namespace kombiva
