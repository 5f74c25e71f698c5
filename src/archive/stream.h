#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "platform/file.h"
#include "platform/os_error.h"

namespace kombiva {

inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kStreamWriteError = "Stream write error";

// The data ended before the size that announced it, InputDamaged("Stream
// read error"): an archive cut short inside an entry. The walk over the
// archive says which.
class DataEnded : public InputDamaged {
 public:
  DataEnded() : InputDamaged(kStreamReadError, {}, ReasonNames::Nothing) {}
};

// "Stream write error: No space left on device (<file>)": the system's
// reason and the file being written (DiskFull or NotWritable), or read.
Error StreamWriteError(const platform::OsError& reason, const std::string& file);
InputUnreadable StreamReadError(const platform::OsError& reason, const std::string& file);

// A seekable sequence of bytes. The TAR reader and writer work on these so
// that they never open files themselves and run on memory in tests.
class Stream {
 public:
  virtual ~Stream() = default;

  // Reads up to `size` bytes; fewer only at the end. A failure of the
  // medium throws InputUnreadable(kStreamReadError), with the reason where
  // known.
  virtual size_t Read(void* data, size_t size) = 0;
  // Returns how many bytes were taken: fewer than `size` when the medium
  // refuses the rest. A file stream throws StreamWriteError instead, which
  // carries the system's reason.
  virtual size_t Write(const void* data, size_t size) = 0;

  virtual void Seek(int64_t position) = 0;
  virtual int64_t Position() const = 0;
  virtual int64_t Size() const = 0;

  // All `size` bytes, or DataEnded.
  void ReadBuffer(void* data, size_t size);
  // All `size` bytes, or NotWritable(kStreamWriteError) about no file.
  void WriteBuffer(const void* data, size_t size);
};

// Bytes held in memory. Writing past the end extends them; seeking past the
// end is allowed and reads nothing there.
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

  size_t Read(void* data, size_t size) override;
  size_t Write(const void* data, size_t size) override;
  void Seek(int64_t position) override;
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  int64_t position_ = 0;
};

// A stream over a file that its caller opened and keeps owning.
class FileStream : public Stream {
 public:
  explicit FileStream(platform::File& file) : file_(file) {}

  size_t Read(void* data, size_t size) override;
  size_t Write(const void* data, size_t size) override;
  void Seek(int64_t position) override { file_.Seek(position); }
  int64_t Position() const override { return file_.Position(); }
  int64_t Size() const override { return file_.Size(); }

 private:
  platform::File& file_;
};

}  // namespace kombiva
