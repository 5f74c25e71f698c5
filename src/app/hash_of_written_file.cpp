#include "app/hash_of_written_file.h"

#include <vector>

namespace kombiva {
namespace {

constexpr size_t kPieceBytes = size_t{1} << 20;

}  // namespace

HashOfWrittenFile::HashOfWrittenFile(const std::string& name)
    : reader_(name, [this](Stream& file) {
        std::vector<char> piece(kPieceBytes);
        while (size_t n = file.Read(piece.data(), piece.size())) hashed_.Add(std::string_view(piece.data(), n));
      }) {}

void HashOfWrittenFile::Start(const std::string& path, int64_t size) {
  reader_.ReadFrom(path);
  reader_.Written(size);
  reader_.Close();
}

// The file is complete and renamed by now; a hash that can't be taken
// leaves it as it is. Mostly the hash is done by then: `meanwhile` only
// comes once it has waited.
std::string HashOfWrittenFile::Sha256(const std::function<void()>& meanwhile) {
  try {
    reader_.Wait([&, waited = false]() mutable {
      if (waited && meanwhile) meanwhile();
      waited = true;
      return false;
    });
  } catch (const std::exception&) {
    return "";
  }
  return hashed_.Sha256();
}

}  // namespace kombiva
