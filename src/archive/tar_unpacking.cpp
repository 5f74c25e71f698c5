#include "archive/tar_unpacking.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "archive/archive_errors.h"
#include "archive/tar_archive.h"
#include "archive/tar_header.h"

namespace kombiva {
namespace {

// Takes what it is given and keeps nothing: the data of skipped entries.
class DiscardingStream : public Stream {
 public:
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void*, size_t size) override { return size; }
  void Seek(int64_t) override {}
  int64_t Position() const override { return 0; }
  int64_t Size() const override { return 0; }
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

struct EntryPath {
  std::vector<std::string> parts;  // without empty and "." parts
  bool leavesTarget = false;       // a part is ".."
  bool foldersOnly = false;        // the name ends in a separator, or names no file
};

EntryPath PathOf(const std::string& name) {
  EntryPath path;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsSeparator(name[i])) continue;
    std::string_view part = std::string_view(name).substr(start, i - start);
    if (part == "..") path.leavesTarget = true;
    if (!part.empty() && part != "." && part != "..") path.parts.emplace_back(part);
    start = i + 1;
  }
  path.foldersOnly = name.empty() || IsSeparator(name.back()) || path.parts.empty() ||
                     std::string_view(name).substr(name.find_last_of("/\\") + 1) == ".";
  return path;
}

bool IsZeroBlock(const TarHeader& block) {
  const auto* bytes = reinterpret_cast<const char*>(&block);
  return std::all_of(bytes, bytes + sizeof block, [](char c) { return c == 0; });
}

// The walk ended before a first entry: an input that has content must at
// least begin like a TAR archive.
void CheckStartOfArchive(const TTarArchive& archive, const std::string& inputName) {
  if (archive.BlockBytes() == 0) return;
  if (archive.BlockBytes() < sizeof(TarHeader)) throw NotATarArchive(inputName);
  if (!IsZeroBlock(archive.Block()) && !BlockChecksumMatches(archive.Block())) throw NotATarArchive(inputName);
}

EntryOutcome UnpackEntry(TTarArchive& archive, const TTarDirRec& DirRec, UnpackTarget& target) {
  EntryPath path = PathOf(DirRec.Name);
  if (path.leavesTarget || path.foldersOnly) {
    if (!path.leavesTarget) target.CreateFolders(path.parts);
    DiscardingStream discarded;
    archive.ReadFile(discarded);
    return path.leavesTarget ? EntryOutcome::SkippedParent : EntryOutcome::FoldersOnly;
  }
  auto file = target.CreateFile(path.parts, DirRec.Name);
  archive.ReadFile(*file);
  file->Finish();
  return EntryOutcome::Written;
}

}  // namespace

void UnpackTar(Stream& content, UnpackTarget& target, const std::string& inputName, const UnpackObserver& observer) {
  TTarArchive archive(content);
  TTarDirRec DirRec;
  ClearDirRec(DirRec);
  bool first = true;
  while (archive.FindNext(DirRec)) {
    if (!BlockChecksumMatches(archive.Block())) {
      throw first ? NotATarArchive(inputName) : DamagedTarEntry(inputName, DirRec.Name);
    }
    first = false;
    EntryOutcome outcome = UnpackEntry(archive, DirRec, target);
    if (observer.entryDone) observer.entryDone(DirRec, outcome);
  }
  if (first) CheckStartOfArchive(archive, inputName);
  if (observer.archiveEnded) {
    bool sawBlock = archive.BlockBytes() == sizeof(TarHeader);
    observer.archiveEnded(first && archive.BlockBytes() == 0 ? ArchiveEnd::Empty
                          : sawBlock                         ? ArchiveEnd::ZeroBlock
                                                             : ArchiveEnd::EndOfData);
  }
}

}  // namespace kombiva
