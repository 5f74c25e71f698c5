#include "archive/archive_errors.h"

namespace kombiva {

Error CouldNotOpenGzipFile(const std::string& path) {
  return Error("Could not open gzip compressed file " + path + ".");
}

Error DamagedGzipFile(const std::string& path) {
  return Error("Gzip compressed file " + path + " is damaged or incomplete.");
}

Error NotARegularFile(const std::string& path) {
  return Error("Input " + path + " is not a regular file (a folder, a device or a pipe).");
}

Error NotATarArchive(const std::string& path) {
  return Error("Input " + path + " is not a TAR or TGZ archive.");
}

Error DamagedTarEntry(const std::string& path, const std::string& entry) {
  return Error("TAR archive " + path + " is damaged: the header of entry \"" + entry +
               "\" does not match its checksum.");
}

Error DecompressionBomb(const std::string& path) {
  return Error("Gzip compressed file " + path +
               " unpacks to more than 1 GiB and more than 100 times its own size; it is no daily export.");
}

Error UnableToCreateFile(const std::string& path, const platform::OsError& reason) {
  return Error("Unable to create file \"" + path + "\": " + reason.text());
}

Error UnableToOpenFile(const std::string& path, const platform::OsError& reason) {
  return Error("Unable to open file \"" + path + "\": " + reason.text());
}

Error TooLargeForTar(const std::string& name) {
  return Error("Unable to add file \"" + name + "\": a TAR entry holds less than 8 GiB.");
}

Error TooLateForTar(const std::string& name) {
  return Error("Unable to add file \"" + name +
               "\": a TAR entry holds no modification time from 2242-03-16 12:56:32 UTC on.");
}

}  // namespace kombiva
