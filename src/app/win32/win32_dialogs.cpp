#include "app/win32/win32_dialogs.h"

#include "app/win32/win32_api.h"
// After windows.h, which it needs.
#include <commdlg.h>
#include <shellapi.h>

#include "platform/utf16_win32.h"

namespace kombiva {

namespace {

using platform::ToUtf16;
using platform::ToUtf8;

// The dialogs' filter list: description and pattern, each ended by a zero,
// the list by another one.
std::wstring FilterList(const std::vector<FileFilter>& filters) {
  std::wstring list;
  for (const FileFilter& filter : filters) {
    list += ToUtf16(filter.description) + L'\0' + ToUtf16(filter.pattern) + L'\0';
  }
  return list + L'\0';
}

// The message boxes carry the window's title.
std::wstring CaptionOf(HWND window) {
  std::wstring caption(256, L'\0');
  caption.resize(static_cast<size_t>(GetWindowTextW(window, caption.data(), static_cast<int>(caption.size()))));
  return caption;
}

// Room for many long paths, as a multiple selection returns them in one.
constexpr size_t kNameBufferChars = 64 * 1024;

OPENFILENAMEW DialogOf(HWND window, const std::wstring& title, const std::wstring& filters, std::wstring& names) {
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window;
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = static_cast<DWORD>(names.size());
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  return dialog;
}

// One chosen file comes as its path; several as the folder and then each
// name, every part ended by a zero and the whole by another one.
std::vector<std::string> ChosenFiles(const std::wstring& names) {
  std::vector<std::wstring> parts;
  for (size_t begin = 0; begin < names.size() && names[begin] != L'\0';) {
    size_t end = names.find(L'\0', begin);
    parts.push_back(names.substr(begin, end - begin));
    begin = end + 1;
  }
  std::vector<std::string> chosen;
  if (parts.size() == 1) chosen.push_back(ToUtf8(parts[0]));
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::wstring& folder = parts[0];
    const bool separated = !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/');
    chosen.push_back(ToUtf8(folder + (separated ? L"" : L"\\") + parts[i]));
  }
  return chosen;
}

}  // namespace

std::vector<std::string> SystemDialogs::ChooseInputs(HWND window, const OpenDialogSetup& setup) {
  const std::wstring title = ToUtf16(setup.title);
  const std::wstring filters = FilterList(setup.filters);
  const std::wstring folder = ToUtf16(setup.folder);
  std::wstring names(kNameBufferChars, L'\0');
  OPENFILENAMEW dialog = DialogOf(window, title, filters, names);
  dialog.lpstrInitialDir = folder.c_str();
  dialog.Flags |= OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (!GetOpenFileNameW(&dialog)) return {};
  return ChosenFiles(names);
}

std::string SystemDialogs::ChooseOutput(HWND window, const SaveDialogSetup& setup) {
  const std::wstring title = ToUtf16(setup.title);
  const std::wstring filters = FilterList(setup.filters);
  std::wstring names = ToUtf16(setup.proposedName);
  names.resize(kNameBufferChars, L'\0');
  // No default extension and no question when the file exists: the name is
  // used as typed and the run replaces the file.
  OPENFILENAMEW dialog = DialogOf(window, title, filters, names);
  if (!GetSaveFileNameW(&dialog)) return {};
  return ToUtf8(names.c_str());
}

void SystemDialogs::ShowFailure(HWND window, const std::string& message) {
  MessageBoxW(window, ToUtf16(message).c_str(), CaptionOf(window).c_str(), MB_OK | MB_ICONERROR);
}

bool SystemDialogs::AskYesNo(HWND window, const std::string& question) {
  return MessageBoxW(window, ToUtf16(question).c_str(), CaptionOf(window).c_str(), MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}

// ShellExecuteW returns a value above 32 on success, an error code else
// (no program for the file's type, the file missing, ...).
bool SystemDialogs::OpenWithSystem(HWND window, const std::string& path) {
  HINSTANCE result = ShellExecuteW(window, L"open", ToUtf16(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace kombiva
