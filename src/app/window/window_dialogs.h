#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace kombiva {

// One entry of a dialog's file-type list: the text the user reads and the
// pattern, as Windows writes it ("*.*" is every file).
struct FileFilter {
  QString description;
  QString pattern;
  bool operator==(const FileFilter&) const = default;
};

struct OpenDialogSetup {
  QString title;
  std::vector<FileFilter> filters;  // the first one is preselected
  QString folder;                   // where the dialog opens
};

struct SaveDialogSetup {
  QString title;
  std::vector<FileFilter> filters;
  QString proposedName;  // a bare file name; the folder is the dialog's own
};

// What the window asks of the user outside its own controls. A seam, so that
// tests can answer without a real dialog.
class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;

  // Several files may be chosen. Absolute paths in the dialog's order;
  // none when the user cancels.
  virtual QStringList ChooseInputs(QWidget& window, const OpenDialogSetup& setup) = 0;
  // The absolute path as chosen, no extension added; empty when cancelled.
  virtual QString ChooseOutput(QWidget& window, const SaveDialogSetup& setup) = 0;
  // The standard error box.
  virtual void ShowFailure(QWidget& window, const QString& message) = 0;
};

}  // namespace kombiva
