#include <cstring>
#include <vector>

#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/replacement_file.h"
#include "platform/utf16_win32.h"

namespace kombiva::platform {
namespace {

constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
  size_t cut = path.rfind('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool MarkForDeletion(HANDLE handle, bool deleted) {
  FILE_DISPOSITION_INFO disposition{deleted ? TRUE : FALSE};
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// The new name in full, as FileRenameInfo takes it.
std::wstring FullPath(const std::string& path) {
  std::wstring wide = ToUtf16(path);
  DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) throw LastOsError(path);
  std::wstring full(length, L'\0');
  length = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (length == 0 || length >= full.size()) throw LastOsError(path);
  full.resize(length);
  return full;
}

void RenameOver(HANDLE handle, const std::string& target) {
  std::wstring name = FullPath(target);
  size_t nameBytes = name.size() * sizeof(wchar_t);
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(rename->FileName, name.data(), nameBytes);
  if (!::SetFileInformationByHandle(handle, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) {
    throw LastOsError(target);
  }
}

// A link or junction is never replaced; the rename refuses a read-only file
// and a folder by itself.
void RefuseToReplace(const std::string& target) {
  if (EntryKindOf(target) == EntryKind::Link) throw OsError(win::kAccessDenied, "a link has this name", target);
}

}  // namespace

// Others may read the file until it is marked; then nobody can open it.
// DELETE access lets the handle mark, unmark and rename it.
ReplacementFile::ReplacementFile(const std::string& target) : target_(NativePath(NameAsStored(target))) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 1; handle == INVALID_HANDLE_VALUE; ++attempt) {
    name_ = FolderOf(target_) + FreshPassingName();
    handle = ::CreateFileW(ToUtf16(name_).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && (::GetLastError() != ERROR_FILE_EXISTS || attempt == kNameAttempts)) {
      throw LastOsError(target_);
    }
  }
  hidden_ = MarkForDeletion(handle, true);
  file_ = File(handle, target_);
}

ReplacementFile::~ReplacementFile() {
  if (!placed_) Discard();
}

// A marked file goes with its handle; an unmarked one is marked through it,
// so no other file of that name is touched.
void ReplacementFile::Discard() noexcept {
  if (file_.IsOpen() && !hidden_ && !name_.empty()) hidden_ = MarkForDeletion(static_cast<HANDLE>(file_.handle_), true);
  name_.clear();
}

// Unmarked, the file has its fresh name for a moment: `passing` hears of it.
void ReplacementFile::ReplaceTarget(PassingNames* passing) {
  RefuseToReplace(target_);
  HANDLE handle = static_cast<HANDLE>(file_.handle_);
  bool wasHidden = hidden_;
  if (wasHidden) {
    if (passing) passing->Noted(name_, file_.Facts());
    if (!MarkForDeletion(handle, false)) {
      OsError error = LastOsError(target_);
      if (passing) passing->Gone(name_);
      throw error;
    }
    hidden_ = false;
  }
  try {
    RenameOver(handle, target_);
  } catch (const OsError&) {
    if (wasHidden) {
      hidden_ = MarkForDeletion(handle, true);
      if (passing) passing->Gone(name_);
    }
    throw;
  }
  if (wasHidden && passing) passing->Gone(name_);
  name_.clear();
  placed_ = true;
}

bool ReplacementFile::IsAtTarget() const { return placed_ && SameFile(FactsOf(target_), file_.Facts()); }

}  // namespace kombiva::platform
