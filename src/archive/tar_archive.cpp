#include "archive/tar_archive.h"

#include <algorithm>
#include <vector>

#include "archive/tar_header.h"

namespace kombiva {
namespace {

// Each piece is read completely before it is written, so a target file
// ends with the last complete piece when the archive is cut short.
constexpr int64_t kCopyPiece = 131072;
// More than any stream holds; sizes beyond it are taken as this, so that
// positions computed from them can't overflow.
constexpr int64_t kLargestData = int64_t{1} << 60;

int64_t DataSize(int64_t size) { return std::clamp<int64_t>(size, 0, kLargestData); }

}  // namespace

TTarArchive::TTarArchive(Stream& stream) : FStream(stream) { Reset(); }

void TTarArchive::Reset() {
  FStream.Seek(0);
  FBytesToGo = 0;
}

bool TTarArchive::FindNext(TTarDirRec& DirRec) {
  if (FBytesToGo > 0) FStream.Seek(FStream.Position() + Records(FBytesToGo) * kBlockSize);
  FBytesToGo = 0;
  int64_t position = FStream.Position();
  FBlock = TarHeader{};
  FBlockBytes = FStream.Read(&FBlock, sizeof FBlock);
  if (FBlockBytes < sizeof FBlock) return false;
  if (FBlock.name[0] == '\0') return false;
  DirRec = ReadTarHeader(FBlock);
  DirRec.FilePos = position;
  // A size field that folds to a negative number announces no data.
  if (HasData(DirRec.FileType)) FBytesToGo = DataSize(DirRec.Size);
  return true;
}

void TTarArchive::SetDataSize(int64_t size) { FBytesToGo = DataSize(size); }

// A file stream seeks past its end without complaint, a gzip stream stops
// there: either way the position or the size tells.
void TTarArchive::SkipFile() {
  int64_t end = FStream.Position() + FBytesToGo;
  FStream.Seek(end);
  if (FStream.Position() < end || FStream.Size() < end) throw DataEnded();
  FStream.Seek(end + Records(FBytesToGo) * kBlockSize - FBytesToGo);
  FBytesToGo = 0;
}

void TTarArchive::ReadFile(Stream& Target) {
  if (FBytesToGo == 0) return;
  int64_t total = FBytesToGo;
  std::vector<char> piece(static_cast<size_t>(std::min(total, kCopyPiece)));
  for (int64_t left = total; left > 0;) {
    size_t n = static_cast<size_t>(std::min(left, kCopyPiece));
    FStream.ReadBuffer(piece.data(), n);
    Target.WriteBuffer(piece.data(), n);
    left -= static_cast<int64_t>(n);
  }
  FStream.Seek(FStream.Position() + Records(total) * kBlockSize - total);
  FBytesToGo = 0;
}

}  // namespace kombiva
