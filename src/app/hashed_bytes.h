#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sha256.h"

namespace kombiva {

// The size and SHA-256 of bytes as they pass by, for where a total file
// came from: an input as it is read, the total file as it is written.
class HashedBytes {
 public:
  void Add(std::string_view bytes) {
    hash_.Update(bytes);
    size_ += static_cast<int64_t>(bytes.size());
  }
  int64_t Size() const { return size_; }
  // Lower-case hex, as sha256sum prints it.
  std::string Sha256() { return platform::HexText(hash_.Finish()); }

 private:
  platform::Sha256 hash_;
  int64_t size_ = 0;
};

}  // namespace kombiva
