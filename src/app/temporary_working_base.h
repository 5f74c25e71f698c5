#pragma once

#include <string>

namespace kombiva {

// A working base of a job's own in the system's folder for temporary files,
// "kombiva-XXXXXX" with the marker of Kombiva's working folders; removed
// with everything in it when it goes. What killed jobs left there goes
// first: a base with the marker whose lock is free, and only such.
class TemporaryWorkingBase {
 public:
  // Throws kombiva::Error when the folder can't be made.
  TemporaryWorkingBase();
  ~TemporaryWorkingBase();
  TemporaryWorkingBase(const TemporaryWorkingBase&) = delete;
  TemporaryWorkingBase& operator=(const TemporaryWorkingBase&) = delete;

  // Ends in a separator.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Removes the bases that killed jobs left in the system's folder for
// temporary files, with what they noted in their lock files.
void RemoveLeftTemporaryWorkingBases();

}  // namespace kombiva
