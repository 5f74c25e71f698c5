#include "archive/extract_gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "archive/archive_errors.h"
#include "archive/gzip_header.h"
#include "archive/stream.h"
#include "archive/tar_archive.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kombiva {
namespace {

constexpr int kReadSize = 1024;
// zlib's own buffers; larger than its default so that big inputs need
// fewer system calls. It doesn't change what the reads deliver.
constexpr unsigned kGzipBufferSize = 1u << 16;

struct GzCloser {
  void operator()(gzFile_s* file) const { gzclose(file); }
};
using GzFile = std::unique_ptr<gzFile_s, GzCloser>;

// The content size to expect: the file's own size for plain input, the
// length the gzip trailer records (modulo 2^32) for compressed input. Only
// a hint for reserving memory, so a large content isn't copied as it grows.
int64_t ExpectedContentSize(platform::File& input, bool compressed) {
  int64_t size = input.Size();
  if (!compressed) return size;
  constexpr int64_t kTrailerLength = 4;
  constexpr int64_t kMostDeflateRatio = 1032;  // a hint beyond this can't be true
  if (size < kTrailerLength) return 0;
  unsigned char trailer[kTrailerLength];
  input.Seek(size - kTrailerLength);
  if (input.Read(trailer, sizeof trailer) != sizeof trailer) return 0;
  int64_t length = trailer[0] | trailer[1] << 8 | trailer[2] << 16 | int64_t{trailer[3]} << 24;
  return std::min(length, size * kMostDeflateRatio);
}

// Checks the input's gzip header and returns its expected content size.
int64_t CheckInput(const std::string& gzipfilename) {
  try {
    platform::File input(gzipfilename, platform::File::Mode::Read);
    bool compressed = CheckGzipHeader(input);
    return ExpectedContentSize(input, compressed);
  } catch (const platform::OsError&) {
    throw CouldNotOpenGzipFile(gzipfilename);
  }
}

struct Content {
  std::string bytes;
  bool damaged = false;  // zlib met damaged or cut-short data
};

// The whole decompressed content. Input without the gzip signature comes
// through unchanged (zlib's transparent mode). Damaged or cut-short data
// ends the reading with what came before it.
Content ReadDecompressed(const std::string& gzipfilename, int64_t expectedSize) {
#ifdef _WIN32
  GzFile input(gzopen_w(platform::WideNativePath(gzipfilename).c_str(), "rb"));
#else
  GzFile input(gzopen(platform::NativePath(gzipfilename).c_str(), "rb"));
#endif
  if (!input) throw CouldNotOpenGzipFile(gzipfilename);
  gzbuffer(input.get(), kGzipBufferSize);
  Content content;
  content.bytes.reserve(static_cast<size_t>(expectedSize));
  char chunk[kReadSize];
  int n;
  do {
    n = gzread(input.get(), chunk, kReadSize);
    if (n > 0) content.bytes.append(chunk, static_cast<size_t>(n));
  } while (n == kReadSize);
  int status = Z_OK;
  gzerror(input.get(), &status);
  content.damaged = status != Z_OK;
  return content;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Whether a part of the name between separators is "..": such an entry
// would land outside the target folder.
bool LeavesTargetFolder(const std::string& name) {
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsSeparator(name[i])) continue;
    if (std::string_view(name).substr(start, i - start) == "..") return true;
    start = i + 1;
  }
  return false;
}

// `madeFolder` is the folder the previous entry needed, known to exist: the
// entries of an export mostly share one.
void UnpackEntry(TTarArchive& archive, const std::string& path, std::string& madeFolder) {
  size_t cut = path.find_last_of("/\\");
  if (cut != std::string::npos && cut > 0) {
    std::string folder = path.substr(0, cut);
    if (folder != madeFolder && platform::CreateFolders(folder)) madeFolder = folder;
  }
  // A name that ends in a separator only asks for its folders.
  if (cut == std::string::npos || cut + 1 < path.size()) archive.ReadFile(path);
}

void UnpackArchive(MemoryStream& content, const std::string& BasePath) {
  TTarArchive archive(content);
  TTarDirRec DirRec;
  ClearDirRec(DirRec);
  std::string madeFolder;
  while (archive.FindNext(DirRec)) {
    if (LeavesTargetFolder(DirRec.Name)) continue;
    UnpackEntry(archive, BasePath + DirRec.Name, madeFolder);
  }
}

}  // namespace

void ExtractGZip(const std::string& gzipfilename, const std::string& BasePath) {
  int64_t expectedSize = CheckInput(gzipfilename);
  Content content = ReadDecompressed(gzipfilename, expectedSize);
  bool damaged = content.damaged;
  MemoryStream stream(std::move(content.bytes));
  if (stream.Size() > 0) UnpackArchive(stream, BasePath);
  // What came before the damage is unpacked as far as it goes, but an input
  // that lost its end must never pass for a complete one: entries behind
  // the damage would be missing from the total file without a word.
  if (damaged) throw DamagedGzipFile(gzipfilename);
}

}  // namespace kombiva
