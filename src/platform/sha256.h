#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kombiva::platform {

using Sha256Digest = std::array<uint8_t, 32>;

// SHA-256 of bytes handed in pieces of any size, computed by the system's own
// cryptography: CNG (bcrypt.dll) on Windows, OpenSSL's libcrypto elsewhere.
// Throws Error when the system can't compute it.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
  // The digest of what was handed in since the start or the last Finish;
  // what comes next begins a new hash.
  Sha256Digest Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// 64 lower-case hexadecimal digits, as sha256sum prints them.
std::string HexText(const Sha256Digest& digest);

}  // namespace kombiva::platform
