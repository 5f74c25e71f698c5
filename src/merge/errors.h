#pragma once

#include <cstdint>
#include <string>

#include "base/error.h"
#include "merge/number_format.h"
#include "merge/separators_seen.h"
#include "platform/os_error.h"

namespace kombiva {

// The failure of a line-file operation: a run-time error code, its fixed
// English text as the reason and the file it concerns.
class InOutError : public Error {
 public:
  // The system refused the call for `path` (`systemError` a Windows error
  // number): its kind follows from the error and from whether the file was
  // being written.
  InOutError(int systemError, const std::string& path, platform::Access access = platform::Access::Reading);

  // A call the file's state doesn't allow (kFileNotOpen and the like): a
  // mistake of the caller, not the file's fault.
  static InOutError Misuse(int code, const std::string& path);

  int code() const { return code_; }

 private:
  InOutError(FailureKind kind, int code, const std::string& path);

  int code_;
};

// Run-time error codes beside the mapped system error numbers.
namespace io_code {
constexpr int kDiskFull = 101;
constexpr int kFileNotOpen = 103;
constexpr int kNotOpenForInput = 104;
constexpr int kNotOpenForOutput = 105;
}  // namespace io_code

// The run-time error code for a Windows system error number.
int InOutCodeOf(int systemError);
// The message text of a run-time error code.
std::string InOutText(int code);

// A line, or a record joined of lines, longer than kLineLimitBytes: "line
// longer than 16 MiB", about the line of the file.
LineTooLong LineLongerThanLimit(const std::string& file, int64_t line);

// An amount that can't be read as a number; its reason is "\"<text>\" is
// an invalid float". The merge adds the file and line it stands in.
class ConversionError : public AmountNotANumber {
 public:
  explicit ConversionError(const std::string& text);
};

// An amount that can't be read because its line doesn't use the separators
// in use: its fields divided by another than ";", or amounts written with
// another decimal separator or with a thousands separator. Its reason is
// ConversionError's, followed by what was seen and what is read. The
// merge adds the file and line.
class UnexpectedSeparators : public SeparatorsDiffer {
 public:
  UnexpectedSeparators(const std::string& text, SeparatorsSeen seen, NumberFormat inUse);

  const SeparatorsSeen& seen() const { return seen_; }
  NumberFormat inUse() const { return inUse_; }

 private:
  SeparatorsSeen seen_;
  NumberFormat inUse_;
};

// The failure for the amount `text` of `line` that can't be read:
// UnexpectedSeparators where the separators seem to be the cause, else
// ConversionError.
[[noreturn]] void ThrowUnreadableAmount(std::string_view line, const std::string& text, NumberFormat format);

}  // namespace kombiva
