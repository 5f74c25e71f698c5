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
  FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(deleted)};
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

// DELETE access lets the handle mark, unmark and rename the file. Once it
// is marked nobody can open it, so the handle for reading it is opened
// first, sharing everything with the writer's: an open file of its own,
// which keeps nobody from reading the file once the writer's is closed.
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
  file_ = File(handle, target_);
  HANDLE reading = ::CreateFileW(ToUtf16(name_).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (reading == INVALID_HANDLE_VALUE) {
    OsError error = LastOsError(target_);
    MarkForDeletion(handle, true);
    throw error;
  }
  reading_ = File(reading, target_);
  hidden_ = MarkForDeletion(handle, true);
}

File ReplacementFile::ReadingHandle() { return std::move(reading_); }

ReplacementFile::~ReplacementFile() {
  if (!placed_) Discard();
}

// A marked file goes with its handles; an unmarked one is marked through
// one, so no other file of that name is touched.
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
  Placed();
}

}  // namespace kombiva::platform
