#pragma once

#include <string>

#include "archive/tar_dir_rec.h"
#include "archive/tar_writer.h"

namespace kombiva {

// Adds the file as a regular entry named TarFilename, or Filename if that is
// empty, with "\" turned into "/", and the file's last write time. Throws
// "Unable to open file ..." if the file can't be opened; nothing of the entry
// is written then. The writer itself only ever sees the opened stream.
void AddFile(TTarWriter& writer, const std::string& Filename, const std::string& TarFilename = {});

// The file's last write time in UTC, or kZeroDateTime if there is no such file.
TDateTime FileTimeGMT(const std::string& path);

}  // namespace kombiva
