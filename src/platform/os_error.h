#pragma once

#include <string>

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
// condition, the system's own text for it and, where the call had one, the
// path it worked on.
class OsError : public Error {
 public:
  OsError(int code, std::string text, std::string path = {})
      : Error(text), code_(code), text_(std::move(text)), path_(std::move(path)) {}

  int code() const { return code_; }
  const std::string& text() const { return text_; }
  const std::string& path() const { return path_; }

 private:
  int code_;
  std::string text_;
  std::string path_;
};

// The failure of the call that just returned, for an operation on `path`
// (the path tells a missing file from a missing folder).
OsError LastOsError(const std::string& path);

// The failure of a condition the caller detected itself, with the system's
// text for that condition.
OsError MakeOsError(int code, std::string path = {});

// A write to `path` that failed for `reason`: DiskFull when the medium is
// full, NotWritable otherwise.
inline Error WriteFailure(std::string message, const OsError& reason, std::string path) {
  FailureKind kind = reason.code() == win::kDiskFull ? FailureKind::DiskFull : FailureKind::NotWritable;
  return Error(std::move(message), kind, {std::move(path)});
}

}  // namespace kombiva::platform
