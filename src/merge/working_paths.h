#pragma once

#include <string>

namespace kombiva {

// The three working folders of a job, absolute and ending in a separator.
struct WorkingPaths {
  std::string temp;
  std::string temp2;
  std::string result;
};

// The working folders in `base`, which ends in a separator.
WorkingPaths WorkingPathsIn(const std::string& base);

}  // namespace kombiva
