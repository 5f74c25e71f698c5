#pragma once

#include <functional>
#include <string>

#include "archive/stream.h"
#include "archive/tar_dir_rec.h"
#include "archive/unpack_target.h"

namespace kombiva {

// What the unpacking did with an entry.
enum class EntryOutcome {
  Written,        // a file: the entry's data, or empty for types without data
  FoldersOnly,    // the name ends in a separator
  SkippedParent,  // a part of the name is "..": nothing created
};

// Where the archive's entries ended.
enum class ArchiveEnd {
  Empty,      // the input has no content at all
  ZeroBlock,  // at a block whose first byte is 0, the end marker as a rule
  EndOfData,  // where the content ended, without an end marker
};

// Lets the caller follow the unpacking, and stop it by throwing from a call.
struct UnpackObserver {
  std::function<void(const TTarDirRec&, EntryOutcome)> entryDone;
  std::function<void(ArchiveEnd)> archiveEnded;
};

// Unpacks the TAR archive that `content` delivers from its start into
// `target`, entry by entry, without holding it. Beyond the reader, every
// header must match its checksum over the whole block; the first one that
// doesn't means the input is no TAR archive at all, a later one a damaged
// entry. Data that the unpacking skips must be there in full, as copied data
// must ("Stream read error"). Failures name `inputName`.
void UnpackTar(Stream& content, UnpackTarget& target, const std::string& inputName,
               const UnpackObserver& observer = {});

}  // namespace kombiva
