#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kombiva {

// Writes every file directly in the folder TarArchiveName (which ends in a
// separator; subfolders left out) into the TAR file TarFileName, under
// their bare names, in the order of their upper-case names. The file
// appears complete or not at all: an earlier file at that path stays
// untouched on any failure. A file named `leaveOut` (the working folder's
// marker) is not archived. `betweenFiles` is called before each file; what
// it throws ends the writing the same way. `watch` follows the writing.
// Throws kombiva::Error.
struct TarFileWatch {
  // The path of the temporary file the TAR file is written to (and renamed
  // from at the end), before its first byte.
  std::function<void(const std::string&)> begun;
  // Every byte of the TAR file in order, once it is written there.
  std::function<void(std::string_view)> written;
  // The last byte is written; the file is synced and renamed next.
  std::function<void()> complete;
};
void CreateTarArchive(const std::string& TarArchiveName, const std::string& TarFileName,
                      const std::string& leaveOut = {}, const std::function<void()>& betweenFiles = {},
                      const TarFileWatch& watch = {});

}  // namespace kombiva
