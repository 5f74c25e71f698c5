#include "archive/create_tar_archive.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "archive/archive_errors.h"
#include "archive/file_entry.h"
#include "archive/stream.h"
#include "archive/tar_writer.h"
#include "archive/temporary_file.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

// The file system gives no order; NTFS lists by upper-case name, and the
// total file follows that order everywhere.
bool ComesBefore(const std::string& a, const std::string& b) {
  std::string upperA = platform::UpperCaseName(a);
  std::string upperB = platform::UpperCaseName(b);
  return upperA != upperB ? upperA < upperB : a < b;
}

// The files to archive, in order. The output itself, finished or in the
// making, is never one of them.
std::vector<std::string> FilesToArchive(const std::string& folder, const std::string& tarFileName,
                                        const std::string& temporaryName, const std::string& leaveOut) {
  std::string target = platform::NativePath(tarFileName);
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
    if (entry.isFolder || entry.name == temporaryName || entry.name == leaveOut) continue;
    if (platform::SameName(platform::NativePath(folder + entry.name), target)) continue;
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
    watch_(std::string_view(static_cast<const char*>(data), written));
    return written;
  }
  void Seek(int64_t position) override { target_.Seek(position); }
  int64_t Position() const override { return target_.Position(); }
  int64_t Size() const override { return target_.Size(); }

 private:
  Stream& target_;
  const std::function<void(std::string_view)>& watch_;
};

// A target that can't be replaced is reported before anything is written.
void RefuseUnwritableTarget(const std::string& TarFileName) {
  if (platform::IsReadOnlyFile(TarFileName) || platform::FolderExists(TarFileName)) {
    throw UnableToCreateFile(TarFileName, platform::MakeOsError(platform::win::kAccessDenied));
  }
}

void WriteArchive(Stream& target, const std::string& folder, const std::vector<std::string>& names,
                  const std::function<void()>& betweenFiles) {
  TTarWriter writer(target);
  for (const std::string& name : names) {
    if (betweenFiles) betweenFiles();
    AddFile(writer, folder + name, name);
  }
  writer.Finalize();
}

void PutInPlace(TemporaryFile& temporary, const std::string& TarFileName) {
  try {
    temporary.FinishWriting();
  } catch (const platform::OsError& error) {
    throw StreamWriteError(error, temporary.path());
  }
  try {
    temporary.ReplaceTarget();
  } catch (const platform::OsError& error) {
    throw UnableToCreateFile(TarFileName, error);
  }
}

}  // namespace

void CreateTarArchive(const std::string& TarArchiveName, const std::string& TarFileName,
                      const std::string& leaveOut, const std::function<void()>& betweenFiles,
                      const TarFileWatch& watch) {
  RefuseUnwritableTarget(TarFileName);
  std::optional<TemporaryFile> temporary;
  try {
    temporary.emplace(TarFileName);
  } catch (const platform::OsError& error) {
    throw UnableToCreateFile(TarFileName, error);
  }
  if (watch.begun) watch.begun(temporary->path());
  FileStream file(temporary->file());
  WatchedStream watched(file, watch.written);
  WriteArchive(watch.written ? static_cast<Stream&>(watched) : file, TarArchiveName,
               FilesToArchive(TarArchiveName, TarFileName, temporary->name(), leaveOut), betweenFiles);
  if (watch.complete) watch.complete();
  PutInPlace(*temporary, TarFileName);
}

}  // namespace kombiva
