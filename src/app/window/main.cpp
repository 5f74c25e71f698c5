#include <QApplication>
#include <QLocale>

#include "app/form/form_model.h"
#include "app/window/main_form.h"
#include "app/window/qt_translations.h"
#include "app/window/qt_window_dialogs.h"

// The program: Qt scaled to the screen's pixel density and speaking the
// user's language in its dialogs, the main window, and Qt's event loop until
// the window is closed.
int main(int argc, char** argv) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  // The desktop finds the entry, and with it the icon, by this name.
  QGuiApplication::setDesktopFileName("kombiva");
  kombiva::InstallQtTranslations(app, QLocale());

  kombiva::QtWindowDialogs dialogs;
  kombiva::TForm1 Form1(kombiva::WindowJobSettings(), dialogs);
  Form1.show();
  return app.exec();
}
