#pragma once

#include <chrono>

#include "app/window/window_dialogs.h"

namespace kombiva {

// The real dialogs: QFileDialog objects named OpenDialog1 and SaveDialog1,
// children of the window and kept for its lifetime, QMessageBox, and the
// desktop's xdg-open for files and folders.
class QtWindowDialogs : public WindowDialogs {
 public:
  // How long xdg-open may take to say that it failed.
  explicit QtWindowDialogs(std::chrono::milliseconds openWait = std::chrono::seconds(5)) : openWait_(openWait) {}

  QStringList ChooseInputs(QWidget& window, const OpenDialogSetup& setup) override;
  QString ChooseOutput(QWidget& window, const SaveDialogSetup& setup) override;
  void ShowFailure(QWidget& window, const ErrorBox& box) override;
  bool AskYesNo(QWidget& window, const QString& question) override;
  OpenOutcome OpenWithSystem(const QString& path) override;

 private:
  std::chrono::milliseconds openWait_;
};

}  // namespace kombiva
