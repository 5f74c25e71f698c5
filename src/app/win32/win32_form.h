#pragma once

#include <array>
#include <cmath>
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
// as the layout table says at 96 dpi and scaled for the monitor's dpi (and
// down, where its work area is too small for the window). What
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
  double scale() const { return scale_; }
  FormModel& model() { return model_; }

  // Centred in its monitor's work area and shown.
  void Show(int showCommand);
  // Hands one message to the window: Enter clicks the focused button, Tab
  // and Space work as in a dialog.
  static void Dispatch(MSG& message, HWND window);

  void SetText(ControlId control, const std::string& text) override;
  void SetStatusLines(int lines) override;
  void SetEnabled(ControlId control, bool enabled) override;
  void SetProgress(int percent) override;
  void SetFocus(ControlId control) override;
  int TextWidth(ControlId control, const std::string& text) override;
  void PumpEvents() override;
  void DropPendingInput() override;
  std::vector<std::string> ChooseInputs(const OpenDialogSetup& setup) override;
  std::string ChooseOutput(const SaveDialogSetup& setup) override;
  void ShowError(const ErrorBox& box) override;
  bool AskYesNo(const std::string& question) override;
  OpenOutcome OpenWithSystem(const std::string& path) override;
  void Close() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void ChainTabOrder();
  void ApplyDpi(UINT dpi);
  double FitIntoWorkArea() const;
  void SizeClientArea();
  void KeepInsideWorkArea();
  void PlaceControl(const ControlLayout& layout);
  SIZE TextSize(ControlId control, const std::wstring& text) const;
  HFONT FontOf(const ControlLayout& layout) const;
  int Scaled(int pixels) const { return static_cast<int>(std::lround(pixels * scale_)); }

  HWND window_ = nullptr;
  std::array<HWND, kControls.size()> controls_{};
  UINT dpi_ = 96;
  // The layout's pixels to the device's: the dpi's scale, less where the
  // monitor's work area is too small for the window.
  double scale_ = 1;
  int statusLines_ = 1;
  HFONT calibri_ = nullptr;
  HFONT messageFont_ = nullptr;
  Win32Dialogs& dialogs_;
  FormModel model_;
};

}  // namespace kombiva
