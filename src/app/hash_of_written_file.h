#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/hashed_bytes.h"
#include "archive/read_behind_writer.h"

namespace kombiva {

// The SHA-256 of a file once it is written, taken on a thread of its own
// that reads it from the system's cache (ReadBehindWriter) while the writer
// syncs it to the disk. So the writing hashes nothing, and while the file
// is written a check that reads behind it has the other core to itself.
class HashOfWrittenFile {
 public:
  explicit HashOfWrittenFile(const std::string& name);

  // The file at `path` is complete, `size` bytes long; it is synced and
  // renamed next.
  void Start(const std::string& path, int64_t size);
  // After Start: the SHA-256 in lower-case hex, once the file is read;
  // empty when it couldn't be read back. `meanwhile` is called every few
  // hundredths of a second while it waits on.
  std::string Sha256(const std::function<void()>& meanwhile = nullptr);

 private:
  HashedBytes hashed_;
  ReadBehindWriter reader_;  // last: its thread starts once hashed_ is there
};

}  // namespace kombiva
