#pragma once

#include <string>
#include <utility>

#include "base/error.h"

namespace kombiva::platform {

// Windows system error numbers. The platform layer reports every failed call
// with one of these, on every operating system, so that the layers above map
// a condition to the same code and text everywhere.
namespace win {
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kWriteProtect = 19;
constexpr int kGeneralFailure = 31;
constexpr int kSharingViolation = 32;
constexpr int kDiskFull = 112;
constexpr int kInvalidName = 123;
constexpr int kDirNotEmpty = 145;
constexpr int kAlreadyExists = 183;
constexpr int kFilenameTooLong = 206;
}  // namespace win

// A failed call of the operating system: the Windows error number of the
// condition, the system's own text for it as the reason and, where the call
// had one, the path it worked on as the subject.
class OsError : public Error {
 public:
  OsError(int code, std::string text, std::string path = {})
      : Error(std::move(text), FailureKind::Other, {std::move(path)}, ReasonNames::Nothing), code_(code) {}

  int code() const { return code_; }
  const std::string& text() const { return reason(); }
  const std::string& path() const { return subject().file; }

 private:
  int code_;
};

// The failure of the call that just returned, for an operation on `path`
// (the path tells a missing file from a missing folder).
OsError LastOsError(const std::string& path);

// The failure of a condition the caller detected itself, with the system's
// text for that condition.
OsError MakeOsError(int code, std::string path = {});

// The failure of the C library's stream call that just failed (fwrite,
// fflush), on the stream named `name`.
OsError LastStreamError(const std::string& name);

enum class Access { Reading, Writing };

// What the system error `code` (a Windows error number, as every OsError
// carries) means to the user: a full medium, or else a file that can't be
// written or read, as the call wrote or read.
inline FailureKind FailureKindOf(int code, Access access) {
  if (code == win::kDiskFull) return FailureKind::DiskFull;
  return access == Access::Writing ? FailureKind::NotWritable : FailureKind::InputUnreadable;
}

// A write to `path` that failed for `reason`: `message` names the path.
inline Error WriteFailure(std::string message, const OsError& reason, std::string path) {
  return Error(std::move(message), FailureKindOf(reason.code(), Access::Writing), {std::move(path)});
}

}  // namespace kombiva::platform
