// The window on small screens: it fits the screen's available area, scaled
// down where the layout's size doesn't, and stays inside it when the status
// line takes a second line. ctest runs it on a 1366x768 screen at 150 %
// and on a 1280x720 screen at 100 %.
#include <QScreen>
#include <QTest>

#include "form_harness.h"

using namespace kombiva;
using namespace kombiva::test;

class WindowFitTest : public QObject {
  Q_OBJECT

 private slots:
  void windowFitsTheScreen() {
    FormFolders folders;
    ScriptedDialogs dialogs;
    TForm1 form(folders.Settings(), dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect area = form.screen()->availableGeometry();
    const QMargins frame(form.geometry().left() - form.frameGeometry().left(),
                         form.geometry().top() - form.frameGeometry().top(),
                         form.frameGeometry().right() - form.geometry().right(),
                         form.frameGeometry().bottom() - form.geometry().bottom());
    const bool roomForAll = area.width() >= kClientWidth + frame.left() + frame.right() &&
                            area.height() >= ClientHeight(kStatusMaxLines) + frame.top() + frame.bottom();
    qInfo("screen %dx%d at %.0f %%, window %dx%d", form.screen()->geometry().width(),
          form.screen()->geometry().height(), 100 * form.screen()->devicePixelRatio(), form.width(), form.height());
    if (roomForAll) {
      QCOMPARE(form.size(), QSize(kClientWidth, kClientHeight));
    } else {
      QVERIFY(form.height() < kClientHeight);
    }
    QVERIFY2(area.contains(form.frameGeometry()), qPrintable(QString("%1,%2 %3x%4").arg(form.frameGeometry().x())
                                                                 .arg(form.frameGeometry().y())
                                                                 .arg(form.frameGeometry().width())
                                                                 .arg(form.frameGeometry().height())));
    // Two status lines: the window grows and stays inside.
    form.model().ShowStatus(std::string(120, 'x') + " " + std::string(120, 'y'));
    QVERIFY(LabelOf(form, "LabelStatus").text().contains('\n'));
    QVERIFY(area.contains(form.frameGeometry()));
    QVERIFY(ProgressOf(form).geometry().top() > LabelOf(form, "LabelStatus").geometry().bottom());
    QVERIFY(ButtonOf(form, "ButtonReport").geometry().bottom() < form.height());
  }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
