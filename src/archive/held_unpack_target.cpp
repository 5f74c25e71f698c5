#include "archive/held_unpack_target.h"

#include <algorithm>
#include <stdexcept>

#include "platform/file_system.h"

namespace kombiva {

// Writes into memory while the budget lasts, then into the file's place in
// the folder. The unpacking writes front to back, one file at a time, so
// the file being written always lies at the end of the memory.
class HeldUnpackTarget::Writer : public UnpackedFile {
 public:
  Writer(HeldUnpackTarget& target, std::string key) : target_(target), key_(std::move(key)) {}

  size_t Read(void*, size_t) override { return 0; }
  void Seek(int64_t) override { throw std::logic_error("an unpacked file is written front to back"); }
  int64_t Position() const override { return written_; }
  int64_t Size() const override { return written_; }

  size_t Write(const void* data, size_t size) override {
    if (!moved_) {
      if (target_.memory_.size() + size <= target_.budget_) {
        target_.memory_.append(static_cast<const char*>(data), size);
        target_.held_.at(key_).size += size;
        written_ += static_cast<int64_t>(size);
        return size;
      }
      moved_ = target_.MoveToFolder(key_);
    }
    size_t taken = moved_->Write(data, size);
    written_ += static_cast<int64_t>(taken);
    return taken;
  }

  void Finish() override {
    if (moved_) moved_->Finish();
  }

 private:
  HeldUnpackTarget& target_;
  std::string key_;
  std::unique_ptr<UnpackedFile> moved_;
  int64_t written_ = 0;
};

HeldUnpackTarget::HeldUnpackTarget(std::string BasePath, std::string& memory, size_t budget,
                                   std::optional<std::vector<std::string>> baseHolds)
    : folder_(std::move(BasePath), std::move(baseHolds)), memory_(memory), budget_(budget) {
  memory_.clear();
}

HeldUnpackTarget::HeldFile HeldUnpackTarget::View(const Record& record) const {
  return {record.name, std::string_view(memory_).substr(record.offset, record.size)};
}

// A file that was written last gives its memory back.
std::unique_ptr<UnpackedFile> HeldUnpackTarget::MoveToFolder(const std::string& key) {
  Record record = std::move(held_.extract(key).mapped());
  std::erase(order_, key);
  usedFolder_ = true;
  auto moved = folder_.CreateFile(std::span(&record.name, 1), record.entryName);
  moved->WriteBuffer(memory_.data() + record.offset, record.size);
  if (record.offset + record.size == memory_.size()) memory_.resize(record.offset);
  return moved;
}

// Something below a held file's name: the folder decides, as it would
// have with the file there all along.
void HeldUnpackTarget::MoveToFolderBelow(std::span<const std::string> parts) {
  if (parts.empty()) return;  // "./": the folder itself
  std::string key = platform::UpperCaseName(parts.front());
  if (held_.contains(key)) MoveToFolder(key)->Finish();
}

void HeldUnpackTarget::CreateFolders(std::span<const std::string> parts) {
  MoveToFolderBelow(parts);
  usedFolder_ = true;
  folder_.CreateFolders(parts);
}

// A replaced file's earlier bytes stay unused in memory until the next input.
std::unique_ptr<UnpackedFile> HeldUnpackTarget::CreateFile(std::span<const std::string> parts,
                                                           const std::string& entryName) {
  if (parts.size() == 1) {
    std::string key = platform::UpperCaseName(parts.front());
    auto found = held_.find(key);
    if (found != held_.end()) {  // replaced; its first spelling stays
      found->second.entryName = entryName;
      found->second.offset = memory_.size();
      found->second.size = 0;
      return std::make_unique<Writer>(*this, key);
    }
    if (!folder_.Holds(parts.front())) {
      held_.emplace(key, Record{parts.front(), entryName, memory_.size(), 0});
      order_.push_back(key);
      return std::make_unique<Writer>(*this, key);
    }
  } else {
    MoveToFolderBelow(parts);
  }
  usedFolder_ = true;
  return folder_.CreateFile(parts, entryName);
}

std::optional<HeldUnpackTarget::HeldFile> HeldUnpackTarget::Find(std::string_view name) const {
  auto found = held_.find(platform::UpperCaseName(name));
  if (found == held_.end()) return std::nullopt;
  return View(found->second);
}

std::vector<HeldUnpackTarget::HeldFile> HeldUnpackTarget::Held() const {
  std::vector<HeldFile> files;
  for (const std::string& key : order_) files.push_back(View(held_.at(key)));
  return files;
}

}  // namespace kombiva
