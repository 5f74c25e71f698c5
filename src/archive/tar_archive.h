#pragma once

#include <cstdint>
#include <string>

#include "archive/stream.h"
#include "archive/tar_dir_rec.h"
#include "archive/tar_header.h"

namespace kombiva {

// Walks the entries of a TAR archive on a stream that the caller owns and
// that holds the archive from position 0. Any block whose first byte is not
// 0 counts as a header; neither checksum nor magic decides anything. The walk
// ends quietly at a zero block or where the stream ends.
class TTarArchive {
 public:
  explicit TTarArchive(Stream& stream);
  TTarArchive(const TTarArchive&) = delete;
  TTarArchive& operator=(const TTarArchive&) = delete;

  // Back to the first header, nothing pending.
  void Reset();
  // Reads the next header into DirRec; false when the walk is over. Data of
  // the previous entry that wasn't read is skipped.
  bool FindNext(TTarDirRec& DirRec);
  // Copies the current entry's data to Target. Throws DataEnded if the
  // archive ends inside it and Error("Stream write error") if Target
  // refuses it.
  void ReadFile(Stream& Target);
  // Moves past the current entry's data, which must be there in full:
  // DataEnded otherwise.
  void SkipFile();
  // A pax header's size record: so many bytes of data follow the current
  // header, whatever its size field says.
  void SetDataSize(int64_t size);

  // The block that the last FindNext read: the current entry's header, or
  // what ended the walk. BlockBytes() says how much of it the stream had
  // (less than a block where the data ended).
  const TarHeader& Block() const { return FBlock; }
  size_t BlockBytes() const { return FBlockBytes; }

 private:
  Stream& FStream;
  int64_t FBytesToGo = 0;  // data of the current entry not yet consumed
  TarHeader FBlock{};
  size_t FBlockBytes = 0;
};

}  // namespace kombiva
