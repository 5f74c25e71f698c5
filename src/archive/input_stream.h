#pragma once

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/stream.h"

namespace kombiva {

// Past this, an input that unpacks to more than `ratio` times its own size
// is taken for a decompression bomb. Real exports compress far less.
struct UnpackLimits {
  int64_t minimumBytes = int64_t{1} << 30;
  int64_t ratio = 100;
};

// An input's content, read once from its start: gzip data inflated, anything
// else delivered unchanged (as zlib's transparent mode does). Gzip data that
// fits into `atOnceBytes` together with its content (which its trailer
// announces) is inflated at once with libdeflate, several times as fast;
// other gzip data piece by piece with zlib, holding nothing beyond one
// buffer: zlib inflates the deflate data, the gzip headers and trailers are
// read here, and their CRC-32s taken with Crc32, faster than zlib's. Both
// ways give the same bytes: what the fast way doesn't take as a single sound
// member (more members, a wrong trailer, damage, a header check value) goes
// the piece-by-piece way. Damaged or cut-short gzip data ends the content
// with what came before it; Damaged() tells.
class InputStream : public Stream {
 public:
  // `file` holds the input from position 0; `name` names it in failures.
  // Throws Error("Seek in deflate compressed stream failed.") for an
  // unusable gzip header.
  InputStream(Stream& file, const std::string& name, UnpackLimits limits = {}, size_t atOnceBytes = 0);
  ~InputStream() override;
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  // Throws Error naming the input once it unpacks past the limits.
  size_t Read(void* data, size_t size) override;
  size_t Write(const void*, size_t) override { return 0; }
  // Forward only: the bytes in between are read and dropped.
  void Seek(int64_t position) override;
  int64_t Position() const override { return delivered_; }
  // Unknown before the end; what has been delivered so far.
  int64_t Size() const override { return delivered_; }

  bool Compressed() const { return compressed_; }
  bool Damaged() const { return damaged_; }
  bool InflatedAtOnce() const { return atOnce_; }

 private:
  bool InflateAtOnce(size_t budget);
  size_t Inflate(char* data, size_t size);
  bool FillInput();
  std::optional<unsigned char> NextInputByte();
  bool ReadMemberHeader();
  bool ReadMemberTrailer();
  void CheckLimits() const;

  Stream& file_;
  std::string name_;
  bool compressed_ = false;
  bool damaged_ = false;
  bool ended_ = false;
  int64_t delivered_ = 0;
  int64_t limit_ = 0;
  bool atOnce_ = false;
  std::unique_ptr<char[]> content_;  // inflated at once
  size_t contentSize_ = 0;
  bool zlibBegun_ = false;
  z_stream zlib_{};
  std::vector<unsigned char> input_;
  bool inHeader_ = true;     // the next member's header comes next
  uint32_t memberCrc_ = 0;   // of the member's content so far
  uint32_t memberSize_ = 0;  // modulo 2^32, as its trailer has it
};

}  // namespace kombiva
