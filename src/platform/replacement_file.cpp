#include "platform/replacement_file.h"

#include <random>

#include "platform/file_system.h"

namespace kombiva::platform {

std::string FreshPassingName() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "~kombiva-";
  uint64_t bits = generator();
  for (int i = 0; i < 16; ++i, bits >>= 4) name += kDigits[bits & 15];
  return name + ".tmp";
}

bool ReplacementFile::IsAtTarget() const { return placed_ && SameFile(FactsOf(target_), *placed_); }

// What the file is stays known; its writing handle goes, lest its right
// to write keep others from opening it.
void ReplacementFile::Placed() noexcept {
  try {
    placed_ = file_.Facts();
    file_.Close();
  } catch (const OsError&) {
    placed_ = PathFacts{};  // unknown: taken as gone
  }
  name_.clear();
}

void WriteFileInOneStep(const std::string& target, std::string_view content, PassingNames* passing) {
  ReplacementFile file(target);
  file.file().Write(content.data(), content.size());
  file.file().SyncToDisk();
  file.ReplaceTarget(passing);
}

}  // namespace kombiva::platform
