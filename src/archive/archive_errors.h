#pragma once

#include <string>

#include "base/error.h"
#include "platform/os_error.h"

namespace kombiva {

inline constexpr const char* kGzipHeaderUnusable = "Seek in deflate compressed stream failed.";

Error CouldNotOpenGzipFile(const std::string& path);
Error DamagedGzipFile(const std::string& path);
// Failures of an input, each naming it.
Error NotARegularFile(const std::string& path);
Error NotATarArchive(const std::string& path);
Error DamagedTarEntry(const std::string& path, const std::string& entry);
Error DecompressionBomb(const std::string& path);
Error UnableToCreateFile(const std::string& path, const platform::OsError& reason);
Error UnableToOpenFile(const std::string& path, const platform::OsError& reason);
// A TAR header can't describe 8 GiB or more, nor times from 2242-03-16 on.
Error TooLargeForTar(const std::string& name);
Error TooLateForTar(const std::string& name);

}  // namespace kombiva
