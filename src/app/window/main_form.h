#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "app/form/form_model.h"
#include "app/form/form_view.h"
#include "app/job.h"

namespace kombiva {

class WindowDialogs;

// The main window "Norvelo Kombiva" drawn with Qt Widgets: the controls of
// the layout table, each named as there, scaled down where the screen is
// too small for them. What they show and when is the form model's; this
// class only forwards to the controls.
class TForm1 : public QWidget, public FormView {
  Q_OBJECT

 public:
  // `settings.workFolder` is the program's own folder: the job works there
  // and the open dialog opens there.
  TForm1(JobSettings settings, WindowDialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  FormModel& model() { return model_; }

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

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* MakeControl(const ControlLayout& layout);
  void ChainTabOrder();
  void ApplyScale(double scale);
  void PlaceControl(const ControlLayout& layout);
  void FitIntoScreen();
  int Scaled(int pixels) const;
  QWidget& ControlOf(ControlId control) const { return *controls_[static_cast<size_t>(control)]; }

  std::array<QWidget*, kControls.size()> controls_{};
  // The layout's pixels to Qt's: below 1 where the screen's available
  // area is too small for the window.
  double scale_ = 1;
  int statusLines_ = 1;
  WindowDialogs& dialogs_;
  FormModel model_;
};

}  // namespace kombiva
