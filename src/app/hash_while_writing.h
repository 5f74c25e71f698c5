#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/hashed_bytes.h"
#include "archive/read_behind_writer.h"

namespace kombiva {

// The size and SHA-256 of a file while it is written, taken on a thread of
// its own that reads the file behind the writer (ReadBehindWriter), so that
// hashing costs the writer nothing.
class HashWhileWriting {
 public:
  explicit HashWhileWriting(const std::string& name);

  // As ReadBehindWriter's.
  void ReadFrom(const std::string& path) { reader_.ReadFrom(path); }
  void Written(std::string_view bytes) { reader_.Written(bytes); }
  void Close() { reader_.Close(); }
  // After Close: the file's SHA-256 (lower-case hex), once it is read;
  // empty when the file couldn't be read back. `meanwhile` is called every
  // few hundredths of a second while it waits on.
  std::string Sha256(const std::function<void()>& meanwhile = nullptr);

 private:
  HashedBytes hashed_;
  ReadBehindWriter reader_;  // last: its thread starts once hashed_ is there
};

}  // namespace kombiva
