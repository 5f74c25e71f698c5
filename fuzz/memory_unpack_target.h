#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "archive/unpack_target.h"

namespace kombiva::fuzz {

// The unpacking's file system in memory. It checks every path it is asked
// to create: each part a plain name, so nothing can land outside.
class MemoryUnpackTarget : public UnpackTarget {
 public:
  void CreateFolders(std::span<const std::string> parts) override;
  std::unique_ptr<UnpackedFile> CreateFile(std::span<const std::string> parts,
                                           const std::string& entryName) override;

  const std::map<std::string, std::string>& files() const { return files_; }
  int created() const { return created_; }

 private:
  std::string PathOf(std::span<const std::string> parts) const;

  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;
  int created_ = 0;
};

}  // namespace kombiva::fuzz
