#include "archive/gzip_header.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "archive/archive_errors.h"

namespace kombiva {
namespace {

constexpr uint8_t kSignature1 = 0x1F;
constexpr uint8_t kSignature2 = 0x8B;
constexpr uint8_t kMethodDeflate = 8;
constexpr uint8_t kFlagHeaderCrc = 0x02;
constexpr uint8_t kFlagExtra = 0x04;
constexpr uint8_t kFlagName = 0x08;
constexpr uint8_t kFlagComment = 0x10;
constexpr uint8_t kFlagsReserved = 0xE0;
constexpr int kTimeExtraFlagsAndOs = 6;  // bytes between the flags and the optional fields

// The file's bytes one at a time, read in chunks.
class ByteReader {
 public:
  explicit ByteReader(Stream& file) : file_(file), chunk_(4096) {}

  std::optional<uint8_t> Next() {
    if (position_ == filled_) {
      filled_ = file_.Read(chunk_.data(), chunk_.size());
      position_ = 0;
      if (filled_ == 0) return std::nullopt;
    }
    return chunk_[position_++];
  }

 private:
  Stream& file_;
  std::vector<uint8_t> chunk_;
  size_t filled_ = 0;
  size_t position_ = 0;
};

uint8_t Required(std::optional<uint8_t> byte) {
  if (!byte) throw InputDamaged(kGzipHeaderUnusable);
  return *byte;
}

void Skip(ByteReader& bytes, int count) {
  for (int i = 0; i < count; ++i) Required(bytes.Next());
}

void SkipZeroTerminated(ByteReader& bytes) {
  while (Required(bytes.Next()) != 0) {
  }
}

void SkipOptionalFields(ByteReader& bytes, uint8_t flags) {
  if (flags & kFlagExtra) {
    int low = Required(bytes.Next());
    int high = Required(bytes.Next());
    Skip(bytes, low | (high << 8));
  }
  if (flags & kFlagName) SkipZeroTerminated(bytes);
  if (flags & kFlagComment) SkipZeroTerminated(bytes);
  if (flags & kFlagHeaderCrc) Skip(bytes, 2);
}

}  // namespace

bool CheckGzipHeader(Stream& file) {
  ByteReader bytes(file);
  if (bytes.Next() != kSignature1 || bytes.Next() != kSignature2) return false;
  if (Required(bytes.Next()) != kMethodDeflate) throw InputDamaged(kGzipHeaderUnusable);
  uint8_t flags = Required(bytes.Next());
  if (flags & kFlagsReserved) throw InputDamaged(kGzipHeaderUnusable);
  Skip(bytes, kTimeExtraFlagsAndOs);
  SkipOptionalFields(bytes, flags);
  return true;
}

}  // namespace kombiva
