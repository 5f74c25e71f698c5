/*
 * Writes the plain files of one folder into a TAR file that replaces the target only once it is
 * complete. The path-based CreateTarArchive first refuses read-only or folder targets and opens a
 * ReplacementFile. It then has the target-based overload list, sort and stream every file through
 * TTarWriter, and finally syncs and puts the file in place. Each OS failure along the way becomes
 * a kombiva::Error naming the target. When the watch asks for it, a WatchedStream copies every
 * written byte to it.
 */
#include "archive/create_tar_archive.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "archive/archive_errors.h"
#include "archive/file_entry.h"
#include "archive/stream.h"
#include "archive/tar_writer.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

// The file system gives no order; NTFS lists by upper-case name, and the
// total file follows that order everywhere.
bool ComesBefore(const std::string& a, const std::string& b) {
  // Ordered by upper-case name first, then bytewise to separate names that differ only in case:
  // "abc" vs "ABD" compares "ABC" < "ABD"; "a" vs "A" are equal upper-cased, so "A" (0x41) comes
  // before "a" (0x61).
  std::string upperA = platform::UpperCaseName(a);
  std::string upperB = platform::UpperCaseName(b);
  return upperA != upperB ? upperA < upperB : a < b;
}

// The files to archive, in order. The output itself, finished or in the
// making, is never one of them.
std::vector<std::string> FilesToArchive(const std::string& folder, const platform::ReplacementFile& target,
                                        const std::string& leaveOut) {
  // The identity of the file being written, taken once, so that the output is skipped even when it
  // lies in the folder under another name than its target.
  platform::PathFacts making = target.file().Facts();
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
    if (entry.isFolder || entry.name == leaveOut) continue;
    std::string path = platform::NativePath(folder + entry.name);
    if (platform::SameName(path, target.target()) || platform::SameFile(platform::FactsOf(path), making)) continue;
    names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end(), ComesBefore);
  return names;
}

// A stream that passes what it writes on to an onlooker as well.
class WatchedStream : public Stream {
 public:
  WatchedStream(Stream& target, const std::function<void(std::string_view)>& watch) : target_(target), watch_(watch) {}
  size_t Read(void* data, size_t size) override { return target_.Read(data, size); }
  size_t Write(const void* data, size_t size) override {
    size_t written = target_.Write(data, size);
    // Only the bytes the target took are handed on, so the watcher never sees bytes that aren't in
    // the file.
    watch_(std::string_view(static_cast<const char*>(data), written));
    return written;
  }
  void Seek(int64_t position) override { target_.Seek(position); }
  int64_t Position() const override { return target_.Position(); }
  int64_t Size() const override { return target_.Size(); }

 private:
  Stream& target_;
  // Held by reference: the function must outlive the stream, which it does because the caller's
  // TarFileWatch lasts for the whole call.
  const std::function<void(std::string_view)>& watch_;
};

void WriteArchive(Stream& target, const std::string& folder, const std::vector<std::string>& names,
                  const std::function<void()>& betweenFiles) {
  TTarWriter writer(target);
  for (const std::string& name : names) {
    // Called before each file, so whatever it throws stops the writing before the next entry and
    // Finalize is never reached.
    if (betweenFiles) betweenFiles();
    AddFile(writer, folder + name, name);
  }
  writer.Finalize();
}

}  // namespace

void RefuseUnwritableTarget(const std::string& TarFileName) {
  if (platform::IsReadOnlyFile(TarFileName) || platform::FolderExists(TarFileName)) {
    // A read-only file or a folder is reported with the access-denied reason before anything is
    // written, so it gets the same error as a refusal by the system.
    throw UnableToCreateFile(TarFileName, platform::MakeOsError(platform::win::kAccessDenied));
  }
}

void CreateTarArchive(const std::string& TarArchiveName, platform::ReplacementFile& target,
                      const std::string& leaveOut, const std::function<void()>& betweenFiles,
                      const TarFileWatch& watch) {
  FileStream file(target.file());
  WatchedStream watched(file, watch.written);
  // The tee is used only when someone watches the bytes; otherwise the file stream is written
  // directly.
  WriteArchive(watch.written ? static_cast<Stream&>(watched) : file, TarArchiveName,
               FilesToArchive(TarArchiveName, target, leaveOut), betweenFiles);
  if (watch.complete) watch.complete();
}

void CreateTarArchive(const std::string& TarArchiveName, const std::string& TarFileName,
                      const std::string& leaveOut, const std::function<void()>& betweenFiles,
                      const TarFileWatch& watch) {
  RefuseUnwritableTarget(TarFileName);
  // Held in an optional so that the constructor's OsError can be caught and translated while the
  // file is still used after the try.
  std::optional<platform::ReplacementFile> target;
  try {
    target.emplace(TarFileName);
  } catch (const platform::OsError& error) {
    throw UnableToCreateFile(TarFileName, error);
  }
  CreateTarArchive(TarArchiveName, *target, leaveOut, betweenFiles, watch);
  try {
    // Synced before it is put in place, so the target never names a file whose bytes aren't yet on
    // disk; a failure here leaves the earlier file untouched.
    target->file().SyncToDisk();
  } catch (const platform::OsError& error) {
    throw StreamWriteError(error, TarFileName);
  }
  try {
    target->ReplaceTarget();
  } catch (const platform::OsError& error) {
    throw UnableToCreateFile(TarFileName, error);
  }
}

}  // namespace kombiva
