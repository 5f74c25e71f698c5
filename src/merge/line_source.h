#pragma once

#include <cstdint>
#include <string>

namespace kombiva {

// Lines read one after the other: a line file, or memory in tests.
class LineSource {
 public:
  virtual ~LineSource() = default;

  // The next line without its line end; the empty text at the end. A line
  // longer than kLineLimitBytes throws LineTooLong naming source and line.
  virtual void ReadLine(std::string& line) = 0;
  // The next line passed over.
  virtual void SkipLine() {
    std::string line;
    ReadLine(line);
  }
  virtual bool AtEnd() = 0;

  // For failures: what is read, and the number of the line read last,
  // from 1.
  virtual const std::string& Name() const = 0;
  virtual int64_t LineNumber() const = 0;
};

}  // namespace kombiva
