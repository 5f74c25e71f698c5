#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "app/form/form_view.h"

class QWidget;

namespace kombiva {

// What the Qt window asks of the user outside its own controls. A seam, so
// that tests can answer without a real dialog.
class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;

  // Several files may be chosen. Absolute paths in the dialog's order;
  // none when the user cancels.
  virtual QStringList ChooseInputs(QWidget& window, const OpenDialogSetup& setup) = 0;
  // The absolute path as chosen, no extension added; empty when cancelled.
  virtual QString ChooseOutput(QWidget& window, const SaveDialogSetup& setup) = 0;
  // The standard error box, with the details behind its button and, where
  // the box offers it, "Ordner öffnen", which shows the folder.
  virtual void ShowFailure(QWidget& window, const ErrorBox& box) = 0;
  // A question box with Ja and Nein; true on Ja.
  virtual bool AskYesNo(QWidget& window, const QString& question) = 0;
  // Opens the file with the program the desktop opens it with.
  virtual OpenOutcome OpenWithSystem(const QString& path) = 0;
};

}  // namespace kombiva
