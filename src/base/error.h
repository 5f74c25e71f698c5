#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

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
  SeparatorsDiffer,      // ... because the file's separators are not those in use
  WorkingFolderRefused,  // a working folder holds someone else's files, or is in use
  WorkingFoldersBusy,    // another job holds the working folders; this one waits its turn
  OutputRefused,         // the total file or its report can't take the name chosen
  LineTooLong,           // a line longer than the merge holds whole
  OutOfMemory,
  PathIsLink,            // the total file or the report would be a link, never replaced nor written through
  WrittenFileChanged,    // another program changed or replaced the total file while Kombiva wrote or checked it
};

// What a failure concerns, as far as the places it passed know.
struct FailureSubject {
  FailureSubject(std::string file = {}, std::string entry = {}, int64_t line = 0)
      : file(std::move(file)), entry(std::move(entry)), line(line) {}

  std::string file;   // the input, the output, or the file or folder written
  std::string entry;  // the entry or CSV file inside an input, if any
  int64_t line = 0;   // the line in that CSV file, from 1; 0 when none applies
};

// Which part of its subject a failure's reason names itself. The message a
// front end shows puts the rest in front of the reason:
// - File: the reason is a sentence about the subject's file (and entry),
//   "Could not open gzip compressed file a.tgz.", shown as it stands;
// - Entry: such a sentence about the subject's entry, which lies within
//   the subject's file: "a.tgz: Unable to copy file ...";
// - Nothing: the reason only says what went wrong: "a.tgz: lines.csv, line
//   3: line longer than 16 MiB".
enum class ReasonNames { File, Entry, Nothing };

// A failure that ends the current action: its kind, its subject and the
// system's own reason. what() is the reason; FailureMessage (app) makes
// the message a front end shows.
class Error : public std::exception {
 public:
  explicit Error(std::string reason, FailureKind kind = FailureKind::Other, FailureSubject subject = {},
                 ReasonNames names = ReasonNames::File)
      : reason_(std::move(reason)), kind_(kind), subject_(std::move(subject)), names_(names) {}

  const char* what() const noexcept override { return reason_.c_str(); }
  const std::string& reason() const { return reason_; }
  FailureKind kind() const { return kind_; }
  const FailureSubject& subject() const { return subject_; }
  ReasonNames names() const { return names_; }

  // A caller that knows more of where the failure happened fills it in on
  // the way up: the entry or line that the reason doesn't name.
  FailureSubject& subject() { return subject_; }
  // The failure happened while working on `file` (the input being read):
  // a failure about another file becomes one about an entry within it.
  void Within(const std::string& file);

 private:
  std::string reason_;
  FailureKind kind_;
  FailureSubject subject_;
  ReasonNames names_;
};

inline void Error::Within(const std::string& file) {
  if (subject_.file == file) return;
  if (subject_.entry.empty()) subject_.entry = std::move(subject_.file);
  subject_.file = file;
  if (names_ == ReasonNames::File) names_ = ReasonNames::Entry;
}

// One type for each kind, so that a caller may catch just the kind it handles.
template <FailureKind Kind>
class KindOfError : public Error {
 public:
  explicit KindOfError(std::string reason, FailureSubject subject = {}, ReasonNames names = ReasonNames::File)
      : Error(std::move(reason), Kind, std::move(subject), names) {}
};

using InputUnreadable = KindOfError<FailureKind::InputUnreadable>;
using InputDamaged = KindOfError<FailureKind::InputDamaged>;
using NotWritable = KindOfError<FailureKind::NotWritable>;
using DiskFull = KindOfError<FailureKind::DiskFull>;
using AmountNotANumber = KindOfError<FailureKind::AmountNotANumber>;
using SeparatorsDiffer = KindOfError<FailureKind::SeparatorsDiffer>;
using WorkingFolderRefused = KindOfError<FailureKind::WorkingFolderRefused>;
using WorkingFoldersBusy = KindOfError<FailureKind::WorkingFoldersBusy>;
using OutputRefused = KindOfError<FailureKind::OutputRefused>;
using LineTooLong = KindOfError<FailureKind::LineTooLong>;
using OutOfMemory = KindOfError<FailureKind::OutOfMemory>;
using PathIsLink = KindOfError<FailureKind::PathIsLink>;
using WrittenFileChanged = KindOfError<FailureKind::WrittenFileChanged>;

// A failure that lies in an input itself: it is damaged, or can't be read.
// The user mends it by exporting that closing again, or by leaving it out.
inline bool IsInputFailure(const Error& failure) {
  return failure.kind() == FailureKind::InputDamaged || failure.kind() == FailureKind::InputUnreadable;
}

// Several failures at once: the run read every input through before it
// gave up, so that all damaged ones are named together, in input order.
class SeveralFailures : public std::exception {
 public:
  explicit SeveralFailures(std::vector<Error> failures) : failures_(std::move(failures)) {}

  const char* what() const noexcept override { return failures_.empty() ? "" : failures_.front().what(); }
  const std::vector<Error>& failures() const { return failures_; }

 private:
  std::vector<Error> failures_;
};

// The failures a caught exception stands for: the several, or the one
// Error; none for any other exception.
inline std::vector<const Error*> FailuresIn(const std::exception& caught) {
  if (const auto* several = dynamic_cast<const SeveralFailures*>(&caught)) {
    std::vector<const Error*> failures;
    for (const Error& failure : several->failures()) failures.push_back(&failure);
    return failures;
  }
  if (const auto* one = dynamic_cast<const Error*>(&caught)) return {one};
  return {};
}

}  // namespace kombiva
