// Under German settings Qt's own dialogs and buttons speak German.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include "app/window/qt_translations.h"

class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  // InstallQtTranslations must report success for German in Germany; after that, the
  // QPlatformTheme context translates "Cancel" to "Abbrechen".
  void germanSettingsGiveGermanDialogs() {
    QVERIFY(kombiva::InstallQtTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
    QFileDialog dialog;
    // With the non-native dialog, Qt builds its own widgets, so "lookInLabel" exists and carries
    // Qt's translated text; if the text is still English, it is printed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = dialog.findChild<QLabel*>("lookInLabel");
    QVERIFY(lookIn);
    QVERIFY2(!lookIn->text().contains("Look in"), qPrintable(lookIn->text()));
  }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
