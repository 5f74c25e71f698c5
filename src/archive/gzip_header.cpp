/*
 * Parses a gzip member header from its first byte, keeping a running CRC-32 of every byte read.
 * ReadGzipHeader checks the fixed fields, skips the optional ones its flags announce and can check
 * the header CRC. Running out of data raises the internal HeaderCut, which becomes Unusable.
 * CheckGzipHeader feeds it from a stream through ByteReader and turns the three results into
 * false, true or a throw.
 */
#include "archive/gzip_header.h"

#include <string_view>
#include <vector>

#include "archive/archive_errors.h"
#include "archive/crc32.h"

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
// Four bytes of time, one of extra flags and one for the OS.
constexpr int kTimeExtraFlagsAndOs = 6;  // bytes between the flags and the optional fields

// The data ends inside the header.
struct HeaderCut {};

// A header's bytes as they are read, with their CRC-32 so far.
class HeaderBytes {
 public:
  explicit HeaderBytes(const std::function<std::optional<uint8_t>()>& next) : next_(next) {}

  std::optional<uint8_t> Optional() {
    std::optional<uint8_t> byte = next_();
    // Every byte that is read, the signature included, enters the CRC, so it covers the header
    // from its first byte up to its check value.
    if (byte) crc_ = Crc32(crc_, std::string_view(reinterpret_cast<const char*>(&*byte), 1));
    return byte;
  }
  uint8_t Required() {
    std::optional<uint8_t> byte = Optional();
    if (!byte) throw HeaderCut{};
    return *byte;
  }
  void Skip(size_t count) {
    for (; count > 0; --count) Required();
  }
  void SkipZeroTerminated() {
    while (Required() != 0) {
    }
  }
  uint32_t Crc() const { return crc_; }

 private:
  const std::function<std::optional<uint8_t>()>& next_;
  uint32_t crc_ = 0;
};

// The file's bytes one at a time, read in chunks.
class ByteReader {
 public:
  explicit ByteReader(Stream& file) : file_(file), chunk_(4096) {}

  std::optional<uint8_t> Next() {
    // The chunk is refilled only when it is used up; a read of 0 bytes means the end and gives
    // nullopt.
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

}  // namespace

GzipHeader ReadGzipHeader(const std::function<std::optional<uint8_t>()>& next, bool checkValue) {
  HeaderBytes bytes(next);
  // The signature is read with Optional, so data shorter than two bytes is None, not Unusable; the
  // second byte is read only when the first matches.
  if (bytes.Optional() != kSignature1 || bytes.Optional() != kSignature2) return GzipHeader::None;
  try {
    if (bytes.Required() != kMethodDeflate) return GzipHeader::Unusable;
    uint8_t flags = bytes.Required();
    if (flags & kFlagsReserved) return GzipHeader::Unusable;
    bytes.Skip(kTimeExtraFlagsAndOs);
    if (flags & kFlagExtra) {
      size_t low = bytes.Required();
      size_t high = bytes.Required();
      // The extra field's length is little-endian: low 0x10 and high 0x01 skip 0x0110 = 272 bytes.
      bytes.Skip(low | high << 8);
    }
    if (flags & kFlagName) bytes.SkipZeroTerminated();
    if (flags & kFlagComment) bytes.SkipZeroTerminated();
    if (flags & kFlagHeaderCrc) {
      // Taken before the two check bytes are read, so they stay out of the CRC they are compared
      // with.
      uint32_t expected = bytes.Crc() & 0xFFFF;
      uint32_t low = bytes.Required();
      uint32_t high = bytes.Required();
      // Without checkValue the two bytes are still consumed, but their value is ignored.
      if (checkValue && (low | high << 8) != expected) return GzipHeader::Unusable;
    }
  } catch (const HeaderCut&) {
    return GzipHeader::Unusable;
  }
  return GzipHeader::Usable;
}

bool CheckGzipHeader(Stream& file) {
  ByteReader bytes(file);
  switch (ReadGzipHeader([&bytes] { return bytes.Next(); }, false)) {
    case GzipHeader::None: return false;
    case GzipHeader::Usable: return true;
    case GzipHeader::Unusable: break;
  }
  // Unusable leaves the switch and is thrown with the fixed message.
  throw InputDamaged(kGzipHeaderUnusable);
}

}  // namespace kombiva
