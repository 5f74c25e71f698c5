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
                      const std::string& leaveOut, const std::function<void()>& betweenFiles) {
  RefuseUnwritableTarget(TarFileName);
  std::optional<TemporaryFile> temporary;
  try {
    temporary.emplace(TarFileName);
  } catch (const platform::OsError& error) {
    throw UnableToCreateFile(TarFileName, error);
  }
  FileStream stream(temporary->file());
  WriteArchive(stream, TarArchiveName, FilesToArchive(TarArchiveName, TarFileName, temporary->name(), leaveOut),
               betweenFiles);
  PutInPlace(*temporary, TarFileName);
}

}  // namespace kombiva
