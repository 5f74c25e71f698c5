#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os_error.h"

namespace kombiva::platform {

// An open file of the operating system, owned by whoever opened it and closed
// when it goes out of scope. Every failure throws OsError.
class File {
 public:
  enum class Mode {
    Read,       // an existing file, from its first byte
    Create,     // created, or emptied if it exists, for writing
    Append,     // an existing file, written behind its last byte
    CreateNew,  // a file that must not exist yet, for writing
    // A file this program writes through another File, read as far as it
    // is written; the writer may still rename or remove it.
    ReadBehindWriter,
  };

  // How the path's components are found: as Windows does, or exactly as
  // written, for callers that already know every name in the way (and
  // shouldn't pay for searching folders that grow with each new file).
  enum class Lookup { IgnoringCase, AsWritten };

  File() = default;
  File(std::string_view path, Mode mode, Lookup lookup = Lookup::IgnoringCase);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool IsOpen() const;
  const std::string& path() const { return path_; }

  // Reads up to `size` bytes; fewer only at the end of the file.
  size_t Read(void* data, size_t size);
  // Writes all `size` bytes or throws; a file system that takes fewer bytes
  // is full.
  void Write(const void* data, size_t size);

  void Seek(int64_t position);
  int64_t Position() const;
  int64_t Size() const;

  // Holds the file against RemoveUnheldFile until it is closed; false if
  // another holder has it, or if it was removed before the lock took hold.
  // On Windows the open itself does that.
  bool TryLock();

  // Hands written data to the disk itself, not just to the system's cache.
  void SyncToDisk();
  // Releases the file; throws if the system reports a failure on the way.
  void Close();

 private:
#ifndef _WIN32
  std::optional<OsError> Refusal(int fd, Mode mode);
#endif

  std::string path_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
  // A file open for reading keeps others from writing it, as on Windows,
  // so its size at the open marks its end; reads stop there without asking
  // the system once more. -1 for a file open for writing.
  int64_t readEnd_ = -1;
  int64_t readPosition_ = 0;
#endif
};

}  // namespace kombiva::platform
