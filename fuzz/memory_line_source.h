/*
 * A LineSource over a fixed list of lines, for the fuzz targets. ReadLine hands out the lines in
 * order and then empty strings, and LineNumber counts the lines already read.
 */
#pragma once

#include <cstdint>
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
  const std::string& Name() const override { return name_; }
  int64_t LineNumber() const override { return static_cast<int64_t>(next_); }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::string name_ = "lines";
};

}  // namespace kombiva::fuzz
