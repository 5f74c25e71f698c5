#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "archive/stream.h"
#include "archive/tar_archive.h"
#include "archive/tar_dir_rec.h"

namespace kombiva {

// How the walk over an archive's entries ended.
enum class ArchiveEnd {
  Empty,         // the content has no bytes at all
  EndMarker,     // at a block of zero bytes, the end marker
  EndOfData,     // where the content ended, without an end marker
  NotAnArchive,  // its first block is no TAR header
};

// What the content holds behind the end marker.
enum class BehindEnd {
  Nothing,  // zero bytes at most, as writers fill up their last record
  Data,     // other bytes, but no TAR header
  Headers,  // TAR headers: the entries of an archive put behind this one
};

// The entries of a TAR archive as Kombiva reads them, the same for the
// unpacking and for the check. A GNU long name (L) or link name (K) and a
// pax header's path, linkpath and size (x) apply to the entry that
// follows, the last of several winning; pax global headers (g) are passed
// over. A POSIX ustar name comes with its prefix. Every header must match
// its checksum over the whole block, as GNU tar takes it. Failures are
// InputDamaged naming the input, and name the entry or the byte where the
// damage lies.
class TarEntryWalk {
 public:
  // Larger long names and pax headers are no real writer's.
  static constexpr int64_t kLargestExtension = int64_t{1} << 20;

  // `content` holds the archive from position 0; `inputName` names it in
  // failures.
  TarEntryWalk(Stream& content, std::string inputName);

  // The next entry; false when the walk is over, End() tells how. The data
  // of the entry before that wasn't read is skipped, and must be there in
  // full. Throws for a header that doesn't match its checksum (the first
  // block is then no archive at all: false and NotAnArchive), a header
  // without a name, long names or pax headers larger than 1 MiB, malformed
  // or followed by no entry, and sparse files (GNU type S, pax GNU.sparse
  // keys), which can't be unpacked as they stand.
  bool Next(TTarDirRec& entry);
  // The current entry's data, copied to `target`. DataEnded, naming input
  // and entry, when the content ends inside it.
  void ReadData(Stream& target);
  // The current entry's data passed over; it must be there in full.
  void SkipData();

  ArchiveEnd End() const { return end_; }
  // After the end marker: reads the content's rest and tells what it holds.
  BehindEnd LookBehindEnd();

 private:
  // What long-name and pax headers said of the entry that follows.
  struct Extensions {
    std::optional<std::string> name;
    std::optional<std::string> linkName;
    std::optional<int64_t> size;
    bool sparse = false;  // pax GNU.sparse keys were there
    std::optional<std::string> sparseName;
    int64_t position = -1;                  // of the first such header; -1 if none
  };

  bool IsHeader(const TTarDirRec& header);
  bool Ended(int64_t position, const Extensions& pending);
  bool TakeExtension(const TTarDirRec& header, int64_t position, Extensions& pending);
  std::string ReadExtension(const TTarDirRec& header, int64_t position);
  void ReadPaxRecords(std::string_view records, int64_t position, Extensions& pending);
  void Apply(const Extensions& pending, TTarDirRec& entry);
  void PassData(const std::function<void()>& pass);

  Stream& content_;
  TTarArchive archive_;
  std::string inputName_;
  std::string entryName_;  // the current entry's
  bool dataPending_ = false;
  bool sawHeader_ = false;
  ArchiveEnd end_ = ArchiveEnd::Empty;
};

}  // namespace kombiva
