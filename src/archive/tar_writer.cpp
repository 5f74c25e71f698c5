#include "archive/tar_writer.h"

#include <algorithm>
#include <cstring>

#include "archive/tar_header.h"

namespace kombiva {
namespace {

// Data goes out in large writes, each a whole number of blocks.
constexpr int64_t kCopyChunk = int64_t{1} << 20;
static_assert(kCopyChunk % kBlockSize == 0);

}  // namespace

TTarWriter::TTarWriter(Stream& TargetStream, TarWriterSettings settings)
    : FStream(TargetStream), FSettings(std::move(settings)) {}

TTarWriter::~TTarWriter() {
  if (FFinalized) return;
  try {
    Finalize();
  } catch (...) {
    // Released on the way out of a failure; that failure is what counts.
  }
}

void TTarWriter::AddStream(Stream& stream, const std::string& TarFilename, TDateTime FileDateGmt) {
  TTarDirRec DirRec;
  DirRec.Name = TarFilename;
  DirRec.Size = std::max<int64_t>(stream.Size() - stream.Position(), 0);
  DirRec.DateTime = FileDateGmt;
  DirRec.FileType = TFileType::ftNormal;
  DirRec.Permissions = FSettings.Permissions;
  DirRec.UID = FSettings.UID;
  DirRec.GID = FSettings.GID;
  DirRec.UserName = FSettings.UserName;
  DirRec.GroupName = FSettings.GroupName;
  DirRec.Mode = FSettings.Mode;
  DirRec.Magic = FSettings.Magic;
  DirRec.ChecksumOK = true;
  WriteTarHeader(FStream, DirRec);
  CopyData(stream, DirRec.Size);
}

// The last block is filled up with zeros; so is everything the source no
// longer delivers. The buffer only grows: each growth fills it with zeros.
void TTarWriter::CopyData(Stream& source, int64_t size) {
  if (size == 0) return;
  size_t needed = static_cast<size_t>(std::min(Records(size) * kBlockSize, kCopyChunk));
  if (FCopyBuffer.size() < needed) FCopyBuffer.resize(needed);
  for (int64_t remaining = size; remaining > 0;) {
    size_t n = static_cast<size_t>(std::min(remaining, kCopyChunk));
    size_t padded = static_cast<size_t>(Records(static_cast<int64_t>(n)) * kBlockSize);
    size_t got = source.Read(FCopyBuffer.data(), n);
    std::memset(FCopyBuffer.data() + got, 0, padded - got);
    FStream.WriteBuffer(FCopyBuffer.data(), padded);
    remaining -= static_cast<int64_t>(n);
  }
}

void TTarWriter::Finalize() {
  static const char kEndMarker[2 * kBlockSize] = {};
  FStream.WriteBuffer(kEndMarker, sizeof kEndMarker);
  FFinalized = true;
}

std::string ConvertFilename(const std::string& name) {
  std::string converted = name;
  std::replace(converted.begin(), converted.end(), '\\', '/');
  return converted;
}

}  // namespace kombiva
