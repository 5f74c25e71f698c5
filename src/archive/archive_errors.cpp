#include "archive/archive_errors.h"

namespace kombiva {

Error CouldNotOpenGzipFile(const std::string& path) {
  return Error("Could not open gzip compressed file " + path + ".");
}

Error DamagedGzipFile(const std::string& path) {
  return Error("Gzip compressed file " + path + " is damaged or incomplete.");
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
