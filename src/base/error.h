#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace kombiva {

// What a failure means to the user: the thing they can act on. A front end
// chooses its words by the kind, never by the message text.
enum class FailureKind {
  Other,
  InputUnreadable,       // an input can't be opened or read
  InputDamaged,          // an input is no TAR or TGZ archive, or is damaged
  NotWritable,           // the output or a working folder can't be written
  DiskFull,              // the medium took no more
  AmountNotANumber,      // an amount of a CSV file can't be read
  WorkingFolderRefused,  // a working folder holds someone else's files, or is in use
  LineTooLong,           // a line longer than the merge holds whole
  OutOfMemory,
};

// What a failure concerns, as far as the places it passed know.
struct FailureSubject {
  FailureSubject(std::string file = {}, std::string entry = {}, int64_t line = 0)
      : file(std::move(file)), entry(std::move(entry)), line(line) {}

  std::string file;   // the input, the output, or the file or folder written
  std::string entry;  // the entry or CSV file inside an input, if any
  int64_t line = 0;   // the line in that CSV file, from 1; 0 when none applies
};

// A failure that ends the current action. Its message is shown to the user as
// it stands, so it names what failed and, where there is one, the file.
class Error : public std::exception {
 public:
  explicit Error(std::string message, FailureKind kind = FailureKind::Other, FailureSubject subject = {})
      : message_(std::move(message)), kind_(kind), subject_(std::move(subject)) {}

  const char* what() const noexcept override { return message_.c_str(); }
  FailureKind kind() const { return kind_; }
  const FailureSubject& subject() const { return subject_; }

  // A caller that knows more of where the failure happened says so on the
  // way up; the failure keeps its type and kind.
  void Retell(std::string message) { message_ = std::move(message); }
  FailureSubject& subject() { return subject_; }

 private:
  std::string message_;
  FailureKind kind_;
  FailureSubject subject_;
};

// One type for each kind, so that a caller may catch just the kind it handles.
template <FailureKind Kind>
class KindOfError : public Error {
 public:
  explicit KindOfError(std::string message, FailureSubject subject = {})
      : Error(std::move(message), Kind, std::move(subject)) {}
};

using InputUnreadable = KindOfError<FailureKind::InputUnreadable>;
using InputDamaged = KindOfError<FailureKind::InputDamaged>;
using NotWritable = KindOfError<FailureKind::NotWritable>;
using DiskFull = KindOfError<FailureKind::DiskFull>;
using AmountNotANumber = KindOfError<FailureKind::AmountNotANumber>;
using WorkingFolderRefused = KindOfError<FailureKind::WorkingFolderRefused>;
using LineTooLong = KindOfError<FailureKind::LineTooLong>;
using OutOfMemory = KindOfError<FailureKind::OutOfMemory>;

}  // namespace kombiva
