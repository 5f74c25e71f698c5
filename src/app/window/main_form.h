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
// the layout table, each named as there. What they show and when is the
// form model's; this class only forwards to the controls.
class TForm1 : public QWidget, public FormView {
  Q_OBJECT

 public:
  // `settings.workFolder` is the program's own folder: the job works there
  // and the open dialog opens there.
  TForm1(JobSettings settings, WindowDialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  FormModel& model() { return model_; }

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

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* MakeControl(const ControlLayout& layout);
  void ChainTabOrder();
  void CentreOnScreen();
  QWidget& ControlOf(ControlId control) const { return *controls_[static_cast<size_t>(control)]; }

  std::array<QWidget*, kControls.size()> controls_{};
  WindowDialogs& dialogs_;
  FormModel model_;
};

}  // namespace kombiva
