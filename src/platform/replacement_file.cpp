#include "platform/replacement_file.h"

#include <random>

namespace kombiva::platform {

std::string FreshPassingName() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "~kombiva-";
  uint64_t bits = generator();
  for (int i = 0; i < 16; ++i, bits >>= 4) name += kDigits[bits & 15];
  return name + ".tmp";
}

void WriteFileInOneStep(const std::string& target, std::string_view content, PassingNames* passing) {
  ReplacementFile file(target);
  file.file().Write(content.data(), content.size());
  file.file().SyncToDisk();
  file.ReplaceTarget(passing);
}

}  // namespace kombiva::platform
