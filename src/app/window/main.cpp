#include <QApplication>
#include <QLocale>

#include "app/job.h"
#include "app/window/main_form.h"
#include "app/window/qt_translations.h"
#include "app/window/qt_window_dialogs.h"
#include "platform/file_system.h"
#include "platform/regional.h"

// The program: Qt scaled to the screen's pixel density and speaking the
// user's language in its dialogs, the main window, and Qt's event loop until
// the window is closed.
int main(int argc, char** argv) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  kombiva::InstallQtTranslations(app, QLocale());

  const std::string exeFolder = kombiva::platform::ExecutableFolder();
  const kombiva::platform::RegionalSeparators separators = kombiva::platform::RegionalNumberSeparators();
  kombiva::QtWindowDialogs dialogs;
  kombiva::TForm1 Form1({exeFolder, exeFolder, separators.decimal, separators.thousands}, dialogs);
  Form1.show();
  return app.exec();
}
