#pragma once

#include <cstdint>
#include <string>

#include "base/error.h"

namespace kombiva {

// The failure of a line-file operation: a run-time error code, its fixed
// English text and the file it concerns. what() is "<path>: <text>". Its
// kind follows from the code and from whether the file was being written.
class InOutError : public Error {
 public:
  enum class Direction { Reading, Writing };

  InOutError(int code, const std::string& path, Direction direction = Direction::Reading);

  int code() const { return code_; }
  const std::string& text() const { return text_; }
  const std::string& path() const { return path_; }

 private:
  int code_;
  std::string text_;
  std::string path_;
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

// A line, or a record joined of lines, longer than kLineLimitBytes:
// "<file>, line <n>: line longer than 16 MiB".
LineTooLong LineLongerThanLimit(const std::string& file, int64_t line);

// An amount that can't be read as a number; what() is "\"<text>\" is an
// invalid float". The merge adds the file and line it stands in.
class ConversionError : public AmountNotANumber {
 public:
  explicit ConversionError(const std::string& text);
};

}  // namespace kombiva
