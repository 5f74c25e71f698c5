#pragma once

#include <string>
#include <vector>

#include "merge/line_source.h"

namespace kombiva::fuzz {

// Lines held in memory.
class MemoryLineSource : public LineSource {
 public:
  explicit MemoryLineSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  void ReadLine(std::string& line) override {
    line = next_ < lines_.size() ? lines_[next_++] : std::string();
  }
  bool AtEnd() override { return next_ >= lines_.size(); }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

}  // namespace kombiva::fuzz
