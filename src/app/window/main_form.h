#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/run_channels.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kombiva {

class WindowDialogs;

// The main window "Norvelo Kombiva": three steps, each a button beside the
// label that explains it, a status line, a progress bar and "Abbrechen".
// Each click handler turns a click into one call of the job; the job reports
// back through the four channels, which only forward to the controls.
class TForm1 : public QWidget, public RunChannels {
  Q_OBJECT

 public:
  // `settings.workFolder` is the program's own folder: the job works there
  // and the open dialog opens there.
  TForm1(JobSettings settings, WindowDialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  void ShowStatus(const std::string& text) override;
  void ShowProgress(int percent) override;
  void ShowStep(JobStep step) override;
  void PumpEvents() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void BuildStepControls();
  void BuildStatusControls();
  void FormCreate();
  void CentreOnScreen();
  void ButtonOpenClick();
  void ButtonSaveClick();
  void ButtonStartClick();
  void ButtonBreakClick();
  void ShowFailure(const std::exception& failure);

  QLabel* LabelText = nullptr;
  QLabel* LabelOpen = nullptr;
  QPushButton* ButtonOpen = nullptr;
  QLabel* LabelSave = nullptr;
  QPushButton* ButtonSave = nullptr;
  QLabel* LabelStart = nullptr;
  QPushButton* ButtonStart = nullptr;
  QPushButton* ButtonBreak = nullptr;
  QLabel* LabelStatus = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* LabelVersion = nullptr;

  WindowDialogs& dialogs_;
  std::string exeFolder_;
  std::vector<std::string> inputs_;
  std::string output_;
  bool closeAfterRun_ = false;
  Job job_;
};

}  // namespace kombiva
