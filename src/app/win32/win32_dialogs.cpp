#include "app/win32/win32_dialogs.h"

#include "app/win32/win32_api.h"
// After windows.h, which it needs.
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include "app/form/form_texts.h"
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

constexpr DWORD kDialogFlags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;

OPENFILENAMEW DialogOf(HWND window, const std::wstring& title, const std::wstring& filters, std::wstring& names) {
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window;
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = static_cast<DWORD>(names.size());
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = kDialogFlags;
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
  OPENFILENAMEW dialog = DialogOf(window, title, filters, names);
  dialog.Flags = SaveDialogFlags(setup);
  if (!GetSaveFileNameW(&dialog)) return {};
  return ToUtf8(names.c_str());
}

// No lpstrDefExt: the name is used as typed.
DWORD SaveDialogFlags(const SaveDialogSetup& setup) {
  return kDialogFlags | (setup.askBeforeReplacing ? OFN_OVERWRITEPROMPT : 0);
}

// A task dialog, which has what a message box lacks: details to expand and
// a button of the program's own.
void SystemDialogs::ShowFailure(HWND window, const ErrorBox& box) {
  constexpr int kShowFolder = 100;
  const std::wstring caption = CaptionOf(window);
  const std::wstring text = ToUtf16(box.text);
  const std::wstring details = ToUtf16(box.details);
  const std::wstring showFolder = ToUtf16(form_texts::kShowFolder);
  const TASKDIALOG_BUTTON buttons[] = {{kShowFolder, showFolder.c_str()}};
  TASKDIALOGCONFIG dialog{};
  dialog.cbSize = sizeof(dialog);
  dialog.hwndParent = window;
  dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_SIZE_TO_CONTENT;
  dialog.dwCommonButtons = TDCBF_OK_BUTTON;
  dialog.pszWindowTitle = caption.c_str();
  dialog.pszMainIcon = TD_ERROR_ICON;
  dialog.pszContent = text.c_str();
  if (!box.folderOf.empty()) {
    dialog.pButtons = buttons;
    dialog.cButtons = 1;
  }
  dialog.nDefaultButton = IDOK;
  if (!details.empty()) {
    dialog.pszExpandedInformation = details.c_str();
    dialog.pszCollapsedControlText = L"Details einblenden";
    dialog.pszExpandedControlText = L"Details ausblenden";
  }
  int chosen = IDOK;
  if (FAILED(TaskDialogIndirect(&dialog, &chosen, nullptr, nullptr))) {
    MessageBoxW(window, (text + L"\r\n\r\n" + details).c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  if (chosen == kShowFolder) {
    const std::wstring select = L"/select,\"" + ToUtf16(box.folderOf) + L"\"";
    ShellExecuteW(window, nullptr, L"explorer.exe", select.c_str(), nullptr, SW_SHOWNORMAL);
  }
}

bool SystemDialogs::AskYesNo(HWND window, const std::string& question) {
  return MessageBoxW(window, ToUtf16(question).c_str(), CaptionOf(window).c_str(), MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}

// ShellExecuteW returns a value above 32 on success, an error code else
// (no program for the file's type, the file missing, ...).
OpenOutcome SystemDialogs::OpenWithSystem(HWND window, const std::string& path) {
  HINSTANCE result = ShellExecuteW(window, L"open", ToUtf16(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  const INT_PTR code = reinterpret_cast<INT_PTR>(result);
  if (code > 32) return OpenOutcome::Opened;
  return code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE ? OpenOutcome::NoProgram : OpenOutcome::Failed;
}

}  // namespace kombiva
