#pragma once

#include <cstdint>
#include <string>

#include "base/error.h"
#include "platform/os_error.h"

namespace kombiva {

inline constexpr const char* kGzipHeaderUnusable = "Seek in deflate compressed stream failed.";

// Failures of an input, each naming it.
InputUnreadable CouldNotOpenGzipFile(const std::string& path);
InputUnreadable NotARegularFile(const std::string& path);
InputDamaged DamagedGzipFile(const std::string& path);
InputDamaged NotATarArchive(const std::string& path);
InputDamaged DamagedTarEntry(const std::string& path, const std::string& entry);
InputDamaged DecompressionBomb(const std::string& path);
// Damage that the TAR entry walk finds, at a byte of the unpacked content.
InputDamaged TarHeaderWithoutName(const std::string& path, int64_t position);
InputDamaged TarBlockNoHeader(const std::string& path, int64_t position);
InputDamaged TarExtensionTooLarge(const std::string& path, int64_t position);
InputDamaged MalformedPaxRecord(const std::string& path, int64_t position);
InputDamaged TarExtensionWithoutEntry(const std::string& path, int64_t position);
InputDamaged SparseTarEntry(const std::string& path, const std::string& entry);
// A file that can't be written: DiskFull or NotWritable, as the reason says.
Error UnableToCreateFile(const std::string& path, const platform::OsError& reason);
InputUnreadable UnableToOpenFile(const std::string& path, const platform::OsError& reason);
// A TAR header can't describe 8 GiB or more, nor times from 2242-03-16 on.
Error TooLargeForTar(const std::string& name);
Error TooLateForTar(const std::string& name);

}  // namespace kombiva
