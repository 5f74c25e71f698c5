#include "archive/extract_gzip.h"

#include "archive/archive_errors.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kombiva {
namespace {

// A FIFO or a device would block the opening or deliver bytes without end.
platform::File OpenInput(const std::string& gzipfilename) {
  platform::PathKind kind = platform::KindOf(gzipfilename);
  if (kind == platform::PathKind::Folder || kind == platform::PathKind::Other) throw NotARegularFile(gzipfilename);
  try {
    return platform::File(gzipfilename, platform::File::Mode::Read);
  } catch (const platform::OsError&) {
    throw CouldNotOpenGzipFile(gzipfilename);
  }
}

// The gzip trailer behind the archive's end marker holds the check of the
// whole content; it is read too, under the same limits.
void ReadToEnd(InputStream& content) {
  char rest[4096];
  while (content.Read(rest, sizeof rest) > 0) {
  }
}

}  // namespace

void UnpackInput(Stream& raw, UnpackTarget& target, const std::string& inputName, const UnpackOptions& options) {
  InputStream content(raw, inputName, options.limits);
  UnpackTar(content, target, inputName, options.observer);
  if (content.Compressed()) ReadToEnd(content);
  // What came before the damage is unpacked as far as it goes, but an
  // input that lost its end must never pass for a complete one: entries
  // behind the damage would be missing from the total file without a word.
  if (content.Damaged()) throw DamagedGzipFile(inputName);
}

void ExtractGZip(const std::string& gzipfilename, const std::string& BasePath, const UnpackOptions& options) {
  FolderUnpackTarget target(BasePath);
  ExtractGZip(gzipfilename, target, options);
}

void ExtractGZip(const std::string& gzipfilename, UnpackTarget& target, const UnpackOptions& options) {
  platform::File input = OpenInput(gzipfilename);
  FileStream raw(input);
  UnpackInput(raw, target, gzipfilename, options);
}

}  // namespace kombiva
