/*
 * Derives the temp, temp2 and result folders from a base path, each ending in a separator.
 */
#include "merge/working_paths.h"

#include "platform/file_system.h"

namespace kombiva {

WorkingPaths WorkingPathsIn(const std::string& base) {
  auto folder = [&](const char* name) { return base + name + platform::kPathSeparator; };
  return {folder("temp"), folder("temp2"), folder("result")};
}

}  // namespace kombiva
