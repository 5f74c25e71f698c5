/*
 * Builds the error values that the archive code throws for unreadable or damaged inputs and for
 * files the TAR writer can't take. Each function only composes a message and returns the value for
 * the caller to throw. Input failures carry the names they concern: the input path and, where one
 * is known, the entry. The TAR walk's damage reports share one wording that ends in a byte
 * position.
 */
#include "archive/archive_errors.h"

namespace kombiva {

InputUnreadable CouldNotOpenGzipFile(const std::string& path) {
  return InputUnreadable("Could not open gzip compressed file " + path + ".", {path});
}

InputDamaged DamagedGzipFile(const std::string& path) {
  return InputDamaged("Gzip compressed file " + path + " is damaged or incomplete.", {path});
}

InputUnreadable NotARegularFile(const std::string& path) {
  return InputUnreadable("Input " + path + " is not a regular file (a folder, a device or a pipe).", {path});
}

InputDamaged NotATarArchive(const std::string& path) {
  return InputDamaged("Input " + path + " is not a TAR or TGZ archive.", {path});
}

InputDamaged DamagedTarEntry(const std::string& path, const std::string& entry) {
  return InputDamaged("TAR archive " + path + " is damaged: the header of entry \"" + entry +
                          "\" does not match its checksum.",
                      {path, entry});
}

InputDamaged DecompressionBomb(const std::string& path) {
  return InputDamaged("Gzip compressed file " + path +
                          " unpacks to more than 1 GiB and more than 100 times its own size; it is no daily export.",
                      {path});
}

namespace {

// Shared wording for damage found at a byte of the unpacked content; the position is printed in
// decimal, so path "x.tgz", position 1024 and "a header without a name" give "TAR archive x.tgz is
// damaged: a header without a name at byte 1024." Only the path is listed, because no entry name
// is known there.
InputDamaged DamagedAt(const std::string& path, int64_t position, const std::string& what) {
  return InputDamaged("TAR archive " + path + " is damaged: " + what + " at byte " + std::to_string(position) + ".",
                      {path});
}

}  // namespace

InputDamaged TarHeaderWithoutName(const std::string& path, int64_t position) {
  return DamagedAt(path, position, "a header without a name");
}

InputDamaged TarBlockNoHeader(const std::string& path, int64_t position) {
  return DamagedAt(path, position, "a block that is neither a header nor the end marker");
}

InputDamaged TarExtensionTooLarge(const std::string& path, int64_t position) {
  return DamagedAt(path, position, "a long name or pax header larger than 1 MiB");
}

InputDamaged MalformedPaxRecord(const std::string& path, int64_t position) {
  return DamagedAt(path, position, "a malformed pax record in the header");
}

InputDamaged TarExtensionWithoutEntry(const std::string& path, int64_t position) {
  return DamagedAt(path, position, "a long name or pax header with no entry after it");
}

InputDamaged SparseTarEntry(const std::string& path, const std::string& entry) {
  return InputDamaged("TAR archive " + path + " holds the sparse file \"" + entry +
                          "\", which Kombiva does not unpack.",
                      {path, entry});
}

// The OS reason itself goes to WriteFailure, which decides the kind of error from it; the message
// carries the reason's text.
Error UnableToCreateFile(const std::string& path, const platform::OsError& reason) {
  return platform::WriteFailure("Unable to create file \"" + path + "\": " + reason.text(), reason, path);
}

// Only the reason's text is kept; the error lists just the path.
InputUnreadable UnableToOpenFile(const std::string& path, const platform::OsError& reason) {
  return InputUnreadable("Unable to open file \"" + path + "\": " + reason.text(), {path});
}

// A plain Error naming only the entry, not an input: the limit belongs to the TAR format, not to a
// damaged file.
Error TooLargeForTar(const std::string& name) {
  return Error("Unable to add file \"" + name + "\": a TAR entry holds less than 8 GiB.");
}

Error TooLateForTar(const std::string& name) {
  return Error("Unable to add file \"" + name +
               "\": a TAR entry holds no modification time from 2242-03-16 12:56:32 UTC on.");
}

}  // namespace kombiva
