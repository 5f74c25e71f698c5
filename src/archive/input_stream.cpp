#include "archive/input_stream.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "archive/archive_errors.h"
#include "archive/crc32.h"
#include "archive/gzip_header.h"
#include "base/error.h"

namespace kombiva {
namespace {

constexpr size_t kInputBufferSize = size_t{1} << 16;
constexpr int kRawDeflateWindowBits = -15;  // no header or trailer: they are read here
constexpr size_t kSmallestGzipMember = 10 + 2 + 8;  // header, an empty block, trailer
constexpr unsigned char kFlagHeaderCrc = 0x02;

uint32_t LittleEndian32(const char* bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// Fewer bytes than asked only where the stream ends.
size_t ReadFully(Stream& file, char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t got = file.Read(data + done, size - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

using Decompressor = std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>;

}  // namespace

InputStream::InputStream(Stream& file, const std::string& name, UnpackLimits limits, size_t atOnceBytes)
    : file_(file), name_(name) {
  compressed_ = CheckGzipHeader(file_);
  file_.Seek(0);
  if (!compressed_) return;
  limit_ = std::max(limits.minimumBytes, limits.ratio * file_.Size());
  atOnce_ = atOnceBytes > 0 && InflateAtOnce(atOnceBytes);
  if (atOnce_) return;
  file_.Seek(0);
  input_.resize(kInputBufferSize);
  if (inflateInit2(&zlib_, kRawDeflateWindowBits) != Z_OK) throw std::bad_alloc();
  zlibBegun_ = true;
}

InputStream::~InputStream() {
  if (zlibBegun_) inflateEnd(&zlib_);
}

// libdeflate checks the trailer's CRC-32 and size, but not a header's own
// check value, which zlib does. Bytes behind the member are left alone, as
// zlib's way leaves them, unless they begin another member.
bool InputStream::InflateAtOnce(size_t budget) {
  int64_t packedSize = file_.Size();
  if (packedSize < static_cast<int64_t>(kSmallestGzipMember) || static_cast<uint64_t>(packedSize) > budget) {
    return false;
  }
  std::string packed(static_cast<size_t>(packedSize), '\0');
  if (ReadFully(file_, packed.data(), packed.size()) != packed.size()) return false;
  if (static_cast<unsigned char>(packed[3]) & kFlagHeaderCrc) return false;
  uint32_t announced = LittleEndian32(packed.data() + packed.size() - 4);
  if (announced > budget - packed.size()) return false;
  Decompressor decompressor(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!decompressor) throw std::bad_alloc();
  content_ = std::make_unique_for_overwrite<char[]>(announced);
  size_t used = 0;
  libdeflate_result result = libdeflate_gzip_decompress_ex(decompressor.get(), packed.data(), packed.size(),
                                                           content_.get(), announced, &used, &contentSize_);
  bool anotherMember = used + 2 <= packed.size() && packed[used] == '\x1F' && packed[used + 1] == '\x8B';
  if (result != LIBDEFLATE_SUCCESS || anotherMember) {
    content_.reset();
    return false;
  }
  return true;
}

size_t InputStream::Read(void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  size_t done;
  if (!compressed_) {
    done = file_.Read(bytes, size);
  } else if (atOnce_) {
    done = std::min(size, contentSize_ - static_cast<size_t>(delivered_));
    std::memcpy(bytes, content_.get() + delivered_, done);
  } else {
    done = Inflate(bytes, size);
  }
  delivered_ += static_cast<int64_t>(done);
  if (compressed_) CheckLimits();
  return done;
}

void InputStream::Seek(int64_t position) {
  if (position < delivered_) throw std::logic_error("an input is read forward only");
  char discarded[4096];
  while (delivered_ < position) {
    size_t want = static_cast<size_t>(std::min<int64_t>(position - delivered_, sizeof discarded));
    if (Read(discarded, want) < want) return;
  }
}

void InputStream::CheckLimits() const {
  if (delivered_ > limit_) throw DecompressionBomb(name_);
}

bool InputStream::FillInput() {
  zlib_.next_in = input_.data();
  zlib_.avail_in = static_cast<uInt>(file_.Read(input_.data(), input_.size()));
  return zlib_.avail_in > 0;
}

std::optional<unsigned char> InputStream::NextInputByte() {
  if (zlib_.avail_in == 0 && !FillInput()) return std::nullopt;
  --zlib_.avail_in;
  return *zlib_.next_in++;
}

// A header that is unusable or cut short is damage, as it is to zlib.
bool InputStream::ReadMemberHeader() {
  return ReadGzipHeader([this] { return NextInputByte(); }, true) == GzipHeader::Usable;
}

// The member's CRC-32 and size, modulo 2^32; false when they don't match or
// the data ends before them.
bool InputStream::ReadMemberTrailer() {
  uint32_t values[2] = {};
  for (uint32_t& value : values) {
    for (int shift = 0; shift < 32; shift += 8) {
      std::optional<unsigned char> byte = NextInputByte();
      if (!byte) return false;
      value |= uint32_t{*byte} << shift;
    }
  }
  return values[0] == memberCrc_ && values[1] == memberSize_;
}

// Further gzip members are read as well; other bytes behind the first
// member are left alone.
size_t InputStream::Inflate(char* data, size_t size) {
  zlib_.next_out = reinterpret_cast<unsigned char*>(data);
  zlib_.avail_out = static_cast<uInt>(size);
  while (zlib_.avail_out > 0 && !ended_) {
    if (inHeader_ && !ReadMemberHeader()) {
      damaged_ = true;
      ended_ = true;
      break;
    }
    inHeader_ = false;
    if (zlib_.avail_in == 0 && !FillInput()) {
      damaged_ = true;  // the data ends inside a member
      ended_ = true;
      break;
    }
    unsigned char* from = zlib_.next_out;
    int status = inflate(&zlib_, Z_NO_FLUSH);
    auto made = static_cast<size_t>(zlib_.next_out - from);
    memberCrc_ = Crc32(memberCrc_, std::string_view(reinterpret_cast<const char*>(from), made));
    memberSize_ += static_cast<uint32_t>(made);
    if (status == Z_STREAM_END) {
      if (!ReadMemberTrailer()) {
        damaged_ = true;
        ended_ = true;
        break;
      }
      if (zlib_.avail_in == 0) FillInput();
      bool anotherMember = zlib_.avail_in >= 2 && zlib_.next_in[0] == 0x1F && zlib_.next_in[1] == 0x8B;
      if (anotherMember) {
        inflateReset(&zlib_);
        inHeader_ = true;
        memberCrc_ = 0;
        memberSize_ = 0;
      } else {
        ended_ = true;
      }
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      damaged_ = true;
      ended_ = true;
    }
  }
  return size - zlib_.avail_out;
}

}  // namespace kombiva
