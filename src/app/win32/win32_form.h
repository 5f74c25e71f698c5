#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/form/form_model.h"
#include "app/form/form_view.h"
#include "app/job.h"
#include "app/win32/win32_api.h"

namespace kombiva {

class Win32Dialogs;

// The main window "Norvelo Kombiva" drawn with the system's own controls:
// static texts, push buttons and the common-controls progress bar, placed
// as the layout table says at 96 dpi and scaled for the monitor's dpi. What
// they show and when is the form model's; this class only forwards.
class Win32Form : public FormView {
 public:
  // The open dialog opens in `settings.dataFolder`, the program's own
  // folder. The window is created hidden.
  Win32Form(JobSettings settings, Win32Dialogs& dialogs);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  HWND window() const { return window_; }
  HWND ControlOf(ControlId control) const { return controls_[static_cast<size_t>(control)]; }
  UINT dpi() const { return dpi_; }
  FormModel& model() { return model_; }

  // Centred on its monitor and shown.
  void Show(int showCommand);
  // Hands one message to the window: Enter clicks the focused button, Tab
  // and Space work as in a dialog.
  static void Dispatch(MSG& message, HWND window);

  void SetText(ControlId control, const std::string& text) override;
  void SetEnabled(ControlId control, bool enabled) override;
  void SetProgress(int percent) override;
  void SetFocus(ControlId control) override;
  int TextWidth(ControlId control, const std::string& text) override;
  void PumpEvents() override;
  void DropPendingInput() override;
  std::vector<std::string> ChooseInputs(const OpenDialogSetup& setup) override;
  std::string ChooseOutput(const SaveDialogSetup& setup) override;
  void ShowError(const std::string& message) override;
  bool AskYesNo(const std::string& question) override;
  bool OpenWithSystem(const std::string& path) override;
  void Close() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void ChainTabOrder();
  void ApplyDpi(UINT dpi);
  void SizeClientArea();
  void PlaceControl(const ControlLayout& layout);
  SIZE TextSize(ControlId control, const std::wstring& text) const;
  HFONT FontOf(const ControlLayout& layout) const;
  int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

  HWND window_ = nullptr;
  std::array<HWND, kControls.size()> controls_{};
  UINT dpi_ = 96;
  HFONT calibri_ = nullptr;
  HFONT messageFont_ = nullptr;
  Win32Dialogs& dialogs_;
  FormModel model_;
};

}  // namespace kombiva
