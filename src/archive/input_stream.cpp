#include "archive/input_stream.h"

#include <algorithm>
#include <stdexcept>

#include "archive/archive_errors.h"
#include "archive/gzip_header.h"
#include "base/error.h"

namespace kombiva {
namespace {

constexpr size_t kInputBufferSize = size_t{1} << 16;
constexpr int kGzipWindowBits = 15 + 16;  // zlib parses the gzip header and trailer itself

}  // namespace

InputStream::InputStream(Stream& file, const std::string& name, UnpackLimits limits)
    : file_(file), name_(name), input_(kInputBufferSize) {
  compressed_ = CheckGzipHeader(file_);
  file_.Seek(0);
  if (!compressed_) return;
  limit_ = std::max(limits.minimumBytes, limits.ratio * file_.Size());
  if (inflateInit2(&zlib_, kGzipWindowBits) != Z_OK) throw std::bad_alloc();
}

InputStream::~InputStream() {
  if (compressed_) inflateEnd(&zlib_);
}

size_t InputStream::Read(void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  size_t done = compressed_ ? Inflate(bytes, size) : file_.Read(bytes, size);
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

// Further gzip members are read as well; other bytes behind the first
// member are left alone.
size_t InputStream::Inflate(char* data, size_t size) {
  zlib_.next_out = reinterpret_cast<unsigned char*>(data);
  zlib_.avail_out = static_cast<uInt>(size);
  while (zlib_.avail_out > 0 && !ended_) {
    if (zlib_.avail_in == 0 && !FillInput()) {
      damaged_ = true;  // the data ends inside a member
      ended_ = true;
      break;
    }
    int status = inflate(&zlib_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      if (zlib_.avail_in == 0) FillInput();
      bool anotherMember = zlib_.avail_in >= 2 && zlib_.next_in[0] == 0x1F && zlib_.next_in[1] == 0x8B;
      if (anotherMember) {
        inflateReset(&zlib_);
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
