/*
 * Reads an input through the gzip unpacking into a target that makes no folders and keeps no
 * bytes, so that only the reading and whatever it throws remain.
 */
#include "app/input_read_through.h"

#include <algorithm>
#include <memory>

namespace kombiva {
namespace {

// An entry's bytes go nowhere.
class DiscardedFile : public UnpackedFile {
 public:
  size_t Read(void*, size_t) override { return 0; }
  // Tracks position and size as a real file would, so a seek and later writes still give the entry
  // its length; Read always yields nothing.
  size_t Write(const void*, size_t size) override {
    position_ += static_cast<int64_t>(size);
    size_ = std::max(size_, position_);
    return size;
  }
  void Seek(int64_t position) override { position_ = position; }
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return size_; }
  void Finish() override {}

 private:
  int64_t position_ = 0;
  int64_t size_ = 0;
};

class DiscardingTarget : public UnpackTarget {
 public:
  void CreateFolders(std::span<const std::string>) override {}
  std::unique_ptr<UnpackedFile> CreateFile(std::span<const std::string>, const std::string&) override {
    return std::make_unique<DiscardedFile>();
  }
};

}  // namespace

// The options pass through unchanged, so the observer still sees each entry.
void ReadThrough(const std::string& input, const UnpackOptions& options) {
  DiscardingTarget nowhere;
  ExtractGZip(input, nowhere, options);
}

}  // namespace kombiva
