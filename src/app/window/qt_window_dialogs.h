#pragma once

#include "app/window/window_dialogs.h"

namespace kombiva {

// The real dialogs: QFileDialog objects named OpenDialog1 and SaveDialog1,
// children of the window and kept for its lifetime, QMessageBox and
// QDesktopServices.
class QtWindowDialogs : public WindowDialogs {
 public:
  QStringList ChooseInputs(QWidget& window, const OpenDialogSetup& setup) override;
  QString ChooseOutput(QWidget& window, const SaveDialogSetup& setup) override;
  void ShowFailure(QWidget& window, const QString& message) override;
  bool AskYesNo(QWidget& window, const QString& question) override;
  void OpenWithSystem(const QString& path) override;
};

}  // namespace kombiva
