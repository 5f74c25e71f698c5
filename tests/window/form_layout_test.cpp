// The Qt window draws the layout table: every control where the table puts
// it, with its text, font and enabled state; the caption, size, tab order,
// the focus and the status line.
#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "app/form/form_steps.h"
#include "form_harness.h"

using namespace kombiva;
using namespace kombiva::test;

namespace {

QString TextOf(const ControlLayout& layout) { return QString::fromUtf8(layout.text.data(), layout.text.size()); }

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
    QCOMPARE(control->size(), layout.sizedToText() ? control->sizeHint() : QSize(layout.width, layout.height));
    QCOMPARE(control->isEnabled(), EnabledIn(layout.id, JobStep::ChooseInputs));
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

  // A path too wide for the window loses the end of its folders; the label
  // never reaches past the progress bar.
  void statusLineFollowsItsTextAndFitsTheWindow() {
    QLabel& status = LabelOf(form_, "LabelStatus");
    const std::string processing = "Bearbeite Datei Kassenabschluss_2024-03-01_Köln.tgz";
    form_.model().ShowStatus(processing);
    QCOMPARE(status.text(), QString::fromStdString(processing));
    QCOMPARE(status.size(), status.sizeHint());
    QCOMPARE(status.pos(), QPoint(20, 424));

    const std::string folders = "/home/anna/Dokumente/Steuerberatung Müller und Partner/Mandanten/Bäckerei "
                                "Schmidt/Kassenprüfung 2025/Ausgabe/";
    form_.model().ShowStatus("Datei " + folders + "Gesamtdatei_2025.tar erfolgreich erstellt.");
    const QString shown = status.text();
    QVERIFY2(shown.startsWith("Datei /home/") && shown.endsWith(QString::fromUtf8("…/Gesamtdatei_2025.tar erfolgreich erstellt.")),
             qPrintable(shown));
    QVERIFY2(status.width() <= ProgressOf(form_).width(), qPrintable(QString::number(status.width())));
    QCOMPARE(status.size(), status.sizeHint());

    form_.model().ShowStatus("");
    QCOMPARE(status.size(), status.sizeHint());
  }

  void windowIsFixedCentredAndNamed() {
    QCOMPARE(form_.objectName(), QString("Form1"));
    QCOMPARE(form_.windowTitle(), QString("Norvelo Kombiva"));
    QCOMPARE(form_.size(), QSize(kClientWidth, kClientHeight));
    QCOMPARE(form_.minimumSize(), form_.size());
    QCOMPARE(form_.maximumSize(), form_.size());
    form_.show();
    QVERIFY(QTest::qWaitForWindowActive(&form_));
    const QPoint offCentre = form_.frameGeometry().center() - form_.screen()->geometry().center();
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
