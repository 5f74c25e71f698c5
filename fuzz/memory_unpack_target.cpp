/*
 * Keeps what an unpacking creates in memory, for fuzzing. PathOf aborts through FUZZ_CHECK on an
 * empty, dot, slash, backslash, NUL or Windows-refused part, and otherwise joins the parts as
 * /a/b. CreateFile counts its calls and returns a MemoryFile bound to its path's map entry, which
 * it empties, so a file created twice keeps only the last writes.
 */
#include "memory_unpack_target.h"

#include "archive/entry_path.h"
#include "fuzz_check.h"

namespace kombiva::fuzz {
namespace {

class MemoryFile : public UnpackedFile {
 public:
  explicit MemoryFile(std::string& content) : content_(content) { content_.clear(); }

  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void* data, size_t size) override {
    content_.append(static_cast<const char*>(data), size);
    return size;
  }
  void Seek(int64_t) override {}
  int64_t Position() const override { return static_cast<int64_t>(content_.size()); }
  int64_t Size() const override { return static_cast<int64_t>(content_.size()); }
  void Finish() override {}

 private:
  std::string& content_;
};

// Nothing a Windows folder would refuse or take for a device gets here.
bool IsPlainName(const std::string& part) {
  // The set is built with length 3 so that it holds the NUL byte as well as both slashes.
  return !part.empty() && part != "." && part != ".." && part.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
         !RefusedByWindows(part);
}

}  // namespace

std::string MemoryUnpackTarget::PathOf(std::span<const std::string> parts) const {
  std::string path;
  for (const std::string& part : parts) {
    FUZZ_CHECK(IsPlainName(part));
    path += "/" + part;
  }
  return path;
}

void MemoryUnpackTarget::CreateFolders(std::span<const std::string> parts) {
  std::string path = PathOf(parts);
  if (!path.empty()) folders_.insert(path);
}

std::unique_ptr<UnpackedFile> MemoryUnpackTarget::CreateFile(std::span<const std::string> parts, const std::string&) {
  FUZZ_CHECK(!parts.empty());
  ++created_;
  return std::make_unique<MemoryFile>(files_[PathOf(parts)]);
}

}  // namespace kombiva::fuzz
