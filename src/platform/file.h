#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os_error.h"

namespace kombiva::platform {

// What a path names. Anything that is neither a file on a disk nor a
// folder (a FIFO, a pipe, a device such as /dev/null or Windows' NUL and
// CON) is Other: reading it may block or deliver endless bytes.
enum class PathKind { Missing, File, Folder, Other };

// What one look at a file tells: its kind, a file's size, and an identity
// that every name of one file shares (through links, other letter case or
// another spelling alike), with the time of its last write, since a file
// system may give a removed file's number to the next new one.
struct PathFacts {
  PathKind kind = PathKind::Missing;
  int64_t size = -1;  // a file's, where the system tells it
  bool identified = false;
  uint64_t volume = 0;
  uint64_t index = 0;
  int64_t written = 0;  // in the system's own units
};

// Whether both name one file, unchanged between the two looks. False when
// either is missing.
inline bool SameFile(const PathFacts& a, const PathFacts& b) {
  return a.identified && b.identified && a.volume == b.volume && a.index == b.index && a.written == b.written;
}

// An open file of the operating system, owned by whoever opened it and closed
// when it goes out of scope. Every failure throws OsError.
class File {
 public:
  enum class Mode {
    // An existing regular file, from its first byte. Anything else is
    // refused without waiting: a FIFO or a device would block or never end.
    Read,
    Create,     // created, or emptied if it exists, for writing
    Append,     // an existing file, written behind its last byte
    CreateNew,  // a file that must not exist yet, for writing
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
  // The path the file is known by in errors.
  const std::string& path() const { return path_; }

  // What the open file is, whatever its names are meanwhile.
  PathFacts Facts() const;

  // Reads up to `size` bytes; fewer only at the end of the file.
  size_t Read(void* data, size_t size);
  // Writes all `size` bytes or throws; a file system that takes fewer bytes
  // is full.
  void Write(const void* data, size_t size);

  void Seek(int64_t position);
  int64_t Position() const;
  int64_t Size() const;

  // Hands written data to the disk itself, not just to the system's cache.
  void SyncToDisk();
  // Releases the file; throws if the system reports a failure on the way.
  void Close();

 private:
  friend class ReplacementFile;
#ifdef _WIN32
  File(void* handle, std::string path) : path_(std::move(path)), handle_(handle) {}
#else
  File(int fd, std::string path) : path_(std::move(path)), fd_(fd) {}
  std::optional<OsError> Refusal(int fd, Mode mode, bool created);
#endif

  std::string path_;
#ifdef _WIN32
  void* handle_ = nullptr;
  // Every read and write says where, so that handles on one file never move
  // each other's place.
  int64_t position_ = 0;
#else
  int fd_ = -1;
  // A file open for reading keeps others from writing it, as on Windows,
  // so its size at the open marks its end; reads stop there without asking
  // the system once more. -1 for a file open for writing.
  int64_t readEnd_ = -1;
  int64_t readPosition_ = 0;
  // A handle for reading behind a writer shares its open file with the
  // writer's: it reads at its own position (pread) and never moves the
  // writer's.
  bool readsAtPosition_ = false;
#endif
};

}  // namespace kombiva::platform
