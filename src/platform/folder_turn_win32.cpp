#include <utility>

#include "platform/file_system.h"
#include "platform/folder_turn.h"
#include "platform/sha256.h"
#include "platform/utf16_win32.h"

namespace kombiva::platform {
namespace {

constexpr DWORD kAskEveryMilliseconds = 20;

// A mutex named after the folder's full path in upper case, as Windows
// compares names; a path is too long and has the wrong characters for a
// name, its hash has neither.
std::wstring MutexName(const std::string& folder) {
  std::wstring wide = WideNativePath(folder.empty() ? "." : folder);
  DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  if (length > 0) full.resize(::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr));
  while (!full.empty() && full.back() == L'\\') full.pop_back();
  Sha256 hash;
  hash.Update(UpperCaseName(ToUtf8(full)));
  return L"Local\\kombiva-folder-" + ToUtf16(HexText(hash.Finish()));
}

}  // namespace

// A process that ends without releasing the mutex leaves it abandoned, which
// the next one takes as its turn.
std::optional<FolderTurn> FolderTurn::Take(const std::string& folder, const std::function<bool()>& interrupted) {
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, MutexName(folder).c_str());
  if (!mutex) return FolderTurn(-1);
  for (;;) {
    DWORD waited = ::WaitForSingleObject(mutex, kAskEveryMilliseconds);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return FolderTurn(reinterpret_cast<std::intptr_t>(mutex));
    if (waited != WAIT_TIMEOUT || (interrupted && interrupted())) {
      ::CloseHandle(mutex);
      if (waited != WAIT_TIMEOUT) return FolderTurn(-1);
      return std::nullopt;
    }
  }
}

void FolderTurn::Release() {
  if (handle_ == -1) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(std::exchange(handle_, -1));
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}

}  // namespace kombiva::platform
