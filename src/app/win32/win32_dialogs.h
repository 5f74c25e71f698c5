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
  // The system's message box with the error icon.
  virtual void ShowFailure(HWND window, const std::string& message) = 0;
  // A message box with Ja and Nein; true on Ja.
  virtual bool AskYesNo(HWND window, const std::string& question) = 0;
  // Opens the file with the program Windows opens it with; false when
  // Windows could not.
  virtual bool OpenWithSystem(HWND window, const std::string& path) = 0;
};

// The system's common dialogs, message box and shell.
class SystemDialogs : public Win32Dialogs {
 public:
  std::vector<std::string> ChooseInputs(HWND window, const OpenDialogSetup& setup) override;
  std::string ChooseOutput(HWND window, const SaveDialogSetup& setup) override;
  void ShowFailure(HWND window, const std::string& message) override;
  bool AskYesNo(HWND window, const std::string& question) override;
  bool OpenWithSystem(HWND window, const std::string& path) override;
};

}  // namespace kombiva
