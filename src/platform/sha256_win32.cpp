#include "platform/utf16_win32.h"
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <charconv>

#include "base/error.h"
#include "platform/sha256.h"

namespace kombiva::platform {
namespace {

// A call of CNG that failed, with its NTSTATUS.
void Check(NTSTATUS status, const char* call) {
  if (BCRYPT_SUCCESS(status)) return;
  char code[16];
  auto end = std::to_chars(code, code + sizeof code, static_cast<unsigned long>(status), 16).ptr;
  throw Error(std::string("SHA-256 failed: ") + call + ": status 0x" + std::string(code, end));
}

// CNG takes a ULONG count of bytes.
constexpr size_t kLargestPiece = size_t{1} << 30;

}  // namespace

struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;

  State() {
    Check(::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0),
          "BCryptOpenAlgorithmProvider");
  }
  ~State() {
    EndHash();
    ::BCryptCloseAlgorithmProvider(algorithm, 0);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // CNG keeps the hash object itself.
  void Begin() { Check(::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0), "BCryptCreateHash"); }
  void EndHash() {
    if (hash) ::BCryptDestroyHash(hash);
    hash = nullptr;
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) { state_->Begin(); }

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, size_t size) {
  // CNG only reads the bytes, but takes them as PUCHAR.
  auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
  while (size > 0) {
    const size_t piece = std::min(size, kLargestPiece);
    Check(::BCryptHashData(state_->hash, bytes, static_cast<ULONG>(piece), 0), "BCryptHashData");
    bytes += piece;
    size -= piece;
  }
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  Check(::BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0), "BCryptFinishHash");
  state_->EndHash();
  state_->Begin();
  return digest;
}

}  // namespace kombiva::platform
