#pragma once

#include <functional>
#include <string>

#include "archive/stream.h"
#include "archive/tar_dir_rec.h"
#include "archive/tar_entry_walk.h"
#include "archive/unpack_target.h"

namespace kombiva {

// What the unpacking did with an entry.
enum class EntryOutcome {
  Written,             // a file: the entry's data, or empty for types without data
  FoldersOnly,         // the name ends in a separator
  SkippedParent,       // a part of the name is "..": nothing created
  SkippedWindowsName,  // a part of the name is one Windows refuses: nothing created
};

struct UnpackedEntry {
  const TTarDirRec& record;  // as the walk gives it: long names and pax keys applied
  std::string path;          // where it landed: its parts joined by "/"
  EntryOutcome outcome;
};

// Lets the caller follow the unpacking, and stop it by throwing from a call.
struct UnpackObserver {
  std::function<void(const UnpackedEntry&)> entryDone;
  std::function<void(ArchiveEnd, BehindEnd)> archiveEnded;
};

// Unpacks the TAR archive that `content` delivers from its start into
// `target`, entry by entry as TarEntryWalk reads them, without holding it.
// Names that leave the target folder, and names that Windows refuses, are
// skipped on every system. Content that is no TAR archive fails as such;
// data that the unpacking skips must be there in full, as copied data must
// ("Stream read error"). Failures name `inputName`.
void UnpackTar(Stream& content, UnpackTarget& target, const std::string& inputName,
               const UnpackObserver& observer = {});

}  // namespace kombiva
