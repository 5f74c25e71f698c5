#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/replacement_file.h"

namespace kombiva {

// Follows the writing of a TAR file.
struct TarFileWatch {
  // Every byte of the TAR file in order, once it is written there.
  std::function<void(std::string_view)> written;
  // The last byte is written; the file is synced and put in place next.
  std::function<void()> complete;
};

// Writes every file directly in the folder TarArchiveName (which ends in a
// separator; subfolders left out) into the TAR file TarFileName, under
// their bare names, in the order of their upper-case names. The file
// appears complete or not at all: an earlier file at that path stays
// untouched on any failure. A file named `leaveOut` (the working folder's
// marker) is not archived. `betweenFiles` is called before each file; what
// it throws ends the writing the same way. `watch` follows the writing.
// Throws kombiva::Error.
void CreateTarArchive(const std::string& TarArchiveName, const std::string& TarFileName,
                      const std::string& leaveOut = {}, const std::function<void()>& betweenFiles = {},
                      const TarFileWatch& watch = {});

// The same into `target`, a file on its way to its place, which the caller
// syncs and puts there. Throws kombiva::Error naming the target.
void CreateTarArchive(const std::string& TarArchiveName, platform::ReplacementFile& target,
                      const std::string& leaveOut = {}, const std::function<void()>& betweenFiles = {},
                      const TarFileWatch& watch = {});

// Refuses (kombiva::Error, "Unable to create file") a target the total
// file can't replace before anything is written: a read-only file or a
// folder.
void RefuseUnwritableTarget(const std::string& TarFileName);

}  // namespace kombiva
