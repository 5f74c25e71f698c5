// The Qt window draws the layout table: every control where the table puts
// it, with its text, font and enabled state; the caption, size, tab order,
// the focus and the status line.
#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>

#include "app/form/form_steps.h"
#include "form/longest_status_texts.h"
#include "form_harness.h"

using namespace kombiva;
using namespace kombiva::test;

namespace {

QString TextOf(const ControlLayout& layout) { return QString::fromStdString(TextWithAccessKey(layout)); }

// The label's lines joined again: a line that ends in a separator goes on
// in the path, any other after a blank.
QString Joined(QString lines) {
  return lines.replace("/\n", "/").replace("\n", " ");
}

}  // namespace

class FormLayoutTest : public QObject {
  Q_OBJECT

  FormFolders folders_;
  ScriptedDialogs dialogs_;
  TForm1 form_{folders_.Settings(), dialogs_};

 private slots:
  void controlsAtStart_data() {
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < kControls.size(); ++i) {
      QTest::newRow(std::string(kControls[i].name).c_str()) << static_cast<int>(i);
    }
  }

  void controlsAtStart() {
    QFETCH(int, index);
    const ControlLayout& layout = kControls[index];
    auto* control = form_.findChild<QWidget*>(QString::fromUtf8(layout.name.data(), layout.name.size()));
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), &form_);
    QCOMPARE(control->pos(), QPoint(layout.left, layout.top));
    QCOMPARE(control->isEnabled(), layout.id != ControlId::ButtonReport && EnabledIn(layout.id, JobStep::ChooseInputs));
    QCOMPARE(control->size(), layout.sizedToText() ? control->sizeHint() : QSize(layout.width, layout.height));
    const QString text = TextOf(layout);
    if (auto* label = qobject_cast<QLabel*>(control)) {
      QCOMPARE(label->text(), text);
      QCOMPARE(label->wordWrap(), layout.kind == ControlKind::WrappingLabel);
      if (label->wordWrap()) {
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        // A last line of blanks may be cut off unseen.
        label->setText(text.trimmed());
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), "text clipped");
        label->setText(text);
      }
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      QCOMPARE(button->text(), text);
      QVERIFY2(button->fontMetrics().horizontalAdvance(text) < button->width(), "text clipped");
    } else {
      auto* bar = qobject_cast<QProgressBar*>(control);
      QVERIFY(bar);
      QCOMPARE(bar->minimum(), 0);
      QCOMPARE(bar->maximum(), 100);
      QCOMPARE(bar->value(), 0);
    }
    if (layout.font == ControlFont::Calibri16) {
      const QFontInfo font(control->font());
      QVERIFY2(font.family() == "Calibri" || font.family() == "Carlito", qPrintable(font.family()));
      QCOMPARE(font.pixelSize(), kFontPixels);
    } else {
      QCOMPARE(control->font(), QApplication::font(control));
    }
  }

  // The longest status texts, measured with Qt's own font metrics: whole
  // on at most two lines within the progress bar's width, the path or name
  // shortened before anything else; a second line moves the bar and what
  // lies below, and the window grows. Run at 96 and at 144 dpi.
  void longestStatusTextsAreWhollyVisible() {
    const std::string folder = "/home/anna/Dokumente/Steuerberatung Müller und Partner/Mandanten/Bäckerei Schmidt/"
                               "Kassenprüfung 2026/";
    const std::string input = "export_KASSE01_20260120_Z0020_Bäckerei_Schmidt_Filiale_Marktplatz.tgz";
    const std::string outputName = "Kasse Januar 2026 mit Lücke und doppeltem Abschluss, Bäckerei Schmidt.tar";
    FormFolders folders;
    ScriptedDialogs dialogs;
    TForm1 form(folders.Settings(), dialogs);
    dialogs.inputsToChoose = {QString::fromStdString(folder + input)};
    dialogs.outputToChoose = QString::fromStdString(folder + outputName);
    Click(form, "ButtonOpen");
    Click(form, "ButtonSave");
    QLabel& status = LabelOf(form, "LabelStatus");
    QWidget& bar = ProgressOf(form);
    for (const StatusText& longest : LongestStatusTexts(folder + outputName, outputName, input)) {
      form.model().ShowStatus(longest.text);
      const QString shown = status.text();
      QVERIFY2(shown.count('\n') <= 1, qPrintable(shown));
      QVERIFY2(Joined(shown).endsWith(QString::fromStdString(longest.whole)), qPrintable(shown));
      for (const QString& line : shown.split('\n')) {
        QVERIFY2(status.fontMetrics().horizontalAdvance(line) <= bar.width(), qPrintable(line));
      }
      QCOMPARE(status.size(), status.sizeHint());
      QVERIFY2(status.geometry().bottom() < bar.geometry().top(), qPrintable(shown));
      QVERIFY(status.geometry().right() < form.width());
      const int lines = shown.count('\n') + 1;
      QCOMPARE(bar.pos(), QPoint(20, TopOf(LayoutOf(ControlId::ProgressBar1), lines)));
      QCOMPARE(form.height(), ClientHeight(lines));
      QVERIFY(ControlOf(form, "ButtonReport").geometry().bottom() < form.height());
    }
    form.model().ShowStatus("");
    QCOMPARE(form.height(), kClientHeight);
    QCOMPARE(status.size(), status.sizeHint());
  }

  // Alt and the underlined letter click the enabled button; a disabled
  // one stays as it is.
  void altAndALetterClickTheButton() {
    FormFolders folders;
    ScriptedDialogs dialogs;
    TForm1 form(folders.Settings(), dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // A button clicked by its key shows itself pressed for a moment first.
    QTest::keyClick(form.windowHandle(), Qt::Key_F, Qt::AltModifier);  // "Dateinamen festlegen", not yet
    QTest::qWait(300);
    QCOMPARE(dialogs.saveRequests.size(), size_t{0});
    QTest::keyClick(form.windowHandle(), Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(dialogs.openRequests.size(), size_t{1});
    form.hide();
  }

  void windowIsFixedCentredAndNamed() {
    QCOMPARE(form_.objectName(), QString("Form1"));
    QCOMPARE(form_.windowTitle(), QString("Norvelo Kombiva"));
    QVERIFY(!form_.windowIcon().isNull());
    QCOMPARE(form_.size(), QSize(kClientWidth, kClientHeight));
    QCOMPARE(form_.minimumSize(), form_.size());
    QCOMPARE(form_.maximumSize(), form_.size());
    form_.show();
    QVERIFY(QTest::qWaitForWindowActive(&form_));
    const QPoint offCentre = form_.frameGeometry().center() - form_.screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 1, qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    // The first Space goes to the current step's button.
    QCOMPARE(QApplication::focusWidget(), &ControlOf(form_, "ButtonOpen"));
    form_.hide();
  }

  // Tab follows the table's tab order, skipping what is disabled; nothing
  // but the buttons takes the focus.
  void tabCyclesThroughTheButtonsInTheirOrder() {
    std::vector<std::pair<int, QString>> buttons;
    for (const ControlLayout& layout : kControls) {
      if (layout.kind == ControlKind::Button) buttons.emplace_back(layout.tabOrder, QString::fromUtf8(layout.name.data(), layout.name.size()));
    }
    std::sort(buttons.begin(), buttons.end());
    QStringList expected;
    for (const auto& button : buttons) expected << button.second;

    QStringList order;
    QWidget* first = &ControlOf(form_, qPrintable(expected.front()));
    QWidget* widget = first;
    do {
      if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
      widget = widget->nextInFocusChain();
    } while (widget != first);
    QCOMPARE(order, expected);
  }
};

QTEST_MAIN(FormLayoutTest)
#include "form_layout_test.moc"
