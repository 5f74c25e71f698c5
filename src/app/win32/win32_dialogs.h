#pragma once

#include <string>
#include <vector>

#include "app/form/form_view.h"
#include "app/win32/win32_api.h"

namespace kombiva {

// What the Win32 window asks of the user outside its own controls. A seam,
// so that tests can answer without a real dialog.
class Win32Dialogs {
 public:
  virtual ~Win32Dialogs() = default;

  // Several files may be chosen. Absolute paths in the dialog's order;
  // none when the user cancels.
  virtual std::vector<std::string> ChooseInputs(HWND window, const OpenDialogSetup& setup) = 0;
  // The absolute path as chosen, no extension added; empty when cancelled.
  virtual std::string ChooseOutput(HWND window, const SaveDialogSetup& setup) = 0;
  // The system's task dialog with the error icon, the details to expand
  // and, where the box offers it, "Ordner öffnen", which shows the folder
  // with the file selected.
  virtual void ShowFailure(HWND window, const ErrorBox& box) = 0;
  // A message box with Ja and Nein; true on Ja.
  virtual bool AskYesNo(HWND window, const std::string& question) = 0;
  // Opens the file with the program Windows opens it with.
  virtual OpenOutcome OpenWithSystem(HWND window, const std::string& path) = 0;
};

// The system's common dialogs, message box and shell.
class SystemDialogs : public Win32Dialogs {
 public:
  std::vector<std::string> ChooseInputs(HWND window, const OpenDialogSetup& setup) override;
  std::string ChooseOutput(HWND window, const SaveDialogSetup& setup) override;
  void ShowFailure(HWND window, const ErrorBox& box) override;
  bool AskYesNo(HWND window, const std::string& question) override;
  OpenOutcome OpenWithSystem(HWND window, const std::string& path) override;
};

// The save dialog's flags: no default extension, and the system's own
// question before an existing file is replaced where the form asks for it.
DWORD SaveDialogFlags(const SaveDialogSetup& setup);

}  // namespace kombiva
