#pragma once

#include <string>

namespace kombiva {

// Lines read one after the other: a line file, or memory in tests.
class LineSource {
 public:
  virtual ~LineSource() = default;

  // The next line without its line end; the empty text at the end.
  virtual void ReadLine(std::string& line) = 0;
  virtual bool AtEnd() = 0;
};

}  // namespace kombiva
