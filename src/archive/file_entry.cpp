/*
 * Adds a single file on disk to a TAR writer as a regular entry, and reads a file's last write
 * time as the entry's time.
 */
#include "archive/file_entry.h"

#include "archive/archive_errors.h"
#include "archive/stream.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kombiva {
namespace {

platform::File OpenSourceFile(const std::string& path) {
  try {
    return platform::File(path, platform::File::Mode::Read);
  } catch (const platform::OsError& error) {
    // The system's reason is kept in the message of the input error.
    throw UnableToOpenFile(path, error);
  }
}

}  // namespace

void AddFile(TTarWriter& writer, const std::string& Filename, const std::string& TarFilename) {
  TDateTime time = FileTimeGMT(Filename);  // taken before the file is opened
  std::string name = ConvertFilename(TarFilename.empty() ? Filename : TarFilename);
  platform::File file = OpenSourceFile(Filename);
  FileStream source(file);
  writer.AddStream(source, name, time);
}

TDateTime FileTimeGMT(const std::string& path) {
  auto time = platform::LastWriteTime(path);
  // A missing time gives the zero time instead of failing; the opening that follows reports a
  // missing file.
  if (!time) return kZeroDateTime;
  // Seconds and milliseconds are summed into one duration, e.g. 1700 s and 250 ms give 1700250 ms.
  return TDateTime{std::chrono::seconds{time->seconds} + std::chrono::milliseconds{time->milliseconds}};
}

}  // namespace kombiva
