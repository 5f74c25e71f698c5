#include "app/window/qt_window_dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

#include "app/form/form_texts.h"

namespace kombiva {

namespace {

// Qt reads a filter's patterns from the parentheses at its end, and with
// HideNameFilterDetails shows only what comes before them. So the description
// is shown as it stands, and the pattern is given in Qt's sense: on Windows
// "*.*" means every file, in Qt only names with a dot.
QStringList QtNameFilters(const std::vector<FileFilter>& filters) {
  QStringList qtFilters;
  for (const FileFilter& filter : filters) {
    const QString pattern = filter.pattern == "*.*" ? QString("*") : QString::fromStdString(filter.pattern);
    qtFilters << QString::fromStdString(filter.description) + " (" + pattern + ")";
  }
  return qtFilters;
}

QFileDialog& DialogOf(QWidget& window, const char* name) {
  auto* dialog = window.findChild<QFileDialog*>(name, Qt::FindDirectChildrenOnly);
  if (!dialog) {
    dialog = new QFileDialog(&window);
    dialog->setObjectName(name);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setSizeGripEnabled(true);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    // Qt's own dialog everywhere: the Windows one adds the first filter's
    // extension to a name typed without one.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
  }
  return *dialog;
}

void SetFilters(QFileDialog& dialog, const std::vector<FileFilter>& filters) {
  const QStringList qtFilters = QtNameFilters(filters);
  dialog.setNameFilters(qtFilters);
  if (!qtFilters.isEmpty()) dialog.selectNameFilter(qtFilters.front());
}

}  // namespace

QStringList QtWindowDialogs::ChooseInputs(QWidget& window, const OpenDialogSetup& setup) {
  QFileDialog& dialog = DialogOf(window, "OpenDialog1");
  dialog.setWindowTitle(QString::fromStdString(setup.title));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  SetFilters(dialog, setup.filters);
  dialog.setDirectory(QString::fromStdString(setup.folder));
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

QString QtWindowDialogs::ChooseOutput(QWidget& window, const SaveDialogSetup& setup) {
  QFileDialog& dialog = DialogOf(window, "SaveDialog1");
  dialog.setWindowTitle(QString::fromStdString(setup.title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !setup.askBeforeReplacing);
  dialog.setDefaultSuffix(QString());
  SetFilters(dialog, setup.filters);
  dialog.selectFile(QString::fromStdString(setup.proposedName));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

void QtWindowDialogs::ShowFailure(QWidget& window, const ErrorBox& box) {
  QMessageBox message(QMessageBox::Critical, window.windowTitle(), QString::fromStdString(box.text), QMessageBox::Ok,
                      &window);
  message.setDetailedText(QString::fromStdString(box.details));
  QPushButton* showFolder = nullptr;
  const QString file = QString::fromStdString(box.folderOf);
  if (!file.isEmpty() && !QStandardPaths::findExecutable("xdg-open").isEmpty()) {
    showFolder = message.addButton(QString::fromUtf8(form_texts::kShowFolder), QMessageBox::ActionRole);
  }
  message.setDefaultButton(QMessageBox::Ok);
  message.exec();
  if (showFolder && message.clickedButton() == showFolder) {
    QProcess::startDetached("xdg-open", {QFileInfo(file).absolutePath()});
  }
}

bool QtWindowDialogs::AskYesNo(QWidget& window, const QString& question) {
  return QMessageBox::question(&window, window.windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

// QDesktopServices reports success as soon as xdg-open has started, so
// xdg-open is started here and its exit awaited: one with an error within
// the wait is a failure; one still running then has handed the file to a
// program that keeps it waiting, and counts as opened. The window repaints
// meanwhile; keys and clicks wait until the call has returned, so none
// reaches the form inside it.
// xdg-open's exit status 3 says that no program was found for the file.
OpenOutcome QtWindowDialogs::OpenWithSystem(const QString& path) {
  constexpr int kNoProgram = 3;
  auto opener = std::make_unique<QProcess>();
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->start("xdg-open", {path});
  if (!opener->waitForStarted()) return OpenOutcome::NoProgram;
  QEventLoop wait;
  QObject::connect(opener.get(), &QProcess::finished, &wait, &QEventLoop::quit);
  QTimer::singleShot(openWait_, &wait, &QEventLoop::quit);
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  QGuiApplication::restoreOverrideCursor();
  if (opener->state() == QProcess::NotRunning) {
    if (opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0) return OpenOutcome::Opened;
    return opener->exitCode() == kNoProgram ? OpenOutcome::NoProgram : OpenOutcome::Failed;
  }
  // It lives on until it ends, or the program does.
  QProcess* running = opener.release();
  running->setParent(QCoreApplication::instance());
  QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
  return OpenOutcome::Opened;
}

}  // namespace kombiva
