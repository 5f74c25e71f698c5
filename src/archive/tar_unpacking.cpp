/*
 * Unpacks an archive entry by entry: each name becomes an EntryPath, which decides whether to skip
 * the entry, only create folders or write a file. The observer hears of each entry. Content that
 * isn't an archive throws only after the walk ends, and the bytes behind the end are examined only
 * after an end marker.
 */
#include "archive/tar_unpacking.h"

#include "archive/archive_errors.h"
#include "archive/entry_path.h"

namespace kombiva {
namespace {

// Skipping here means a failure to read names this entry. Finish runs only after all the data was
// copied.
EntryOutcome UnpackEntry(TarEntryWalk& walk, const TTarDirRec& DirRec, const EntryPath& path, UnpackTarget& target) {
  if (path.leavesTarget || path.refusedByWindows) {
    walk.SkipData();
    return path.leavesTarget ? EntryOutcome::SkippedParent : EntryOutcome::SkippedWindowsName;
  }
  if (path.foldersOnly) {
    target.CreateFolders(path.parts);
    walk.SkipData();
    return EntryOutcome::FoldersOnly;
  }
  auto file = target.CreateFile(path.parts, DirRec.Name);
  walk.ReadData(*file);
  file->Finish();
  return EntryOutcome::Written;
}

}  // namespace

void UnpackTar(Stream& content, UnpackTarget& target, const std::string& inputName, const UnpackObserver& observer) {
  TarEntryWalk walk(content, inputName);
  TTarDirRec DirRec;
  ClearDirRec(DirRec);
  while (walk.Next(DirRec)) {
    EntryPath path = PathOf(DirRec.Name);
    EntryOutcome outcome = UnpackEntry(walk, DirRec, path, target);
    if (observer.entryDone) observer.entryDone({DirRec, path.Joined(), outcome});
  }
  if (walk.End() == ArchiveEnd::NotAnArchive) throw NotATarArchive(inputName);
  // LookBehindEnd consumes the rest of the content.
  BehindEnd behind = walk.End() == ArchiveEnd::EndMarker ? walk.LookBehindEnd() : BehindEnd::Nothing;
  if (observer.archiveEnded) observer.archiveEnded(walk.End(), behind);
}

}  // namespace kombiva
