// The window as the user sees it at start: every control's name, place,
// text, enabled state and font, the caption, size and tab order.
#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QTest>

#include "form_harness.h"

using namespace kombiva;
using namespace kombiva::test;

namespace {

const QRect kByText(0, 0, -1, -1);

const char* const kIntro =
    "Norvelo-Kassen exportieren die DSFinV-K-Daten als einzelne TGZ-Dateien, wobei jede Datei einem "
    "Z-Bericht entspricht. Für Steuerprüfungen über längere Zeiträume wird jedoch in der Regel eine "
    "einzige TAR-Datei erwartet, die sämtliche relevanten Daten enthält. \n"
    "Der Kombiva ermöglicht es, die von der Kasse erzeugten Einzeldateien zu einer solchen "
    "TAR-Gesamtdatei zusammenzuführen. \n"
    "Diese Datei kann anschließend direkt für die steuerliche Prüfung verwendet werden.";

}  // namespace

class FormLayoutTest : public QObject {
  Q_OBJECT

  FormFolders folders_;
  ScriptedDialogs dialogs_;
  TForm1 form_{folders_.Settings(), dialogs_};

 private slots:
  void controlsAtStart_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("size");  // invalid: sized to its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("calibri");
    const QSize byText;
    auto row = [](const char* name, QPoint place, QSize size, const char* text, bool enabled, bool calibri) {
      QTest::newRow(name) << QString(name) << place << size << QString::fromUtf8(text) << enabled << calibri;
    };
    row("LabelText", {20, 8}, {636, 120}, kIntro, true, true);
    row("LabelOpen", {20, 144}, {464, 80},
        "Schritt 1:\nWählen Sie zunächst die TGZ-Dateien aus, die zusammengeführt werden sollen. Nutzen Sie "
        "die Tasten Shift und Strg zum Markieren mehrerer Dateien.\n  ",
        true, true);
    row("ButtonOpen", {496, 144}, {160, 33}, "Dateien auswählen", true, true);
    row("LabelSave", {20, 232}, {464, 80},
        "Schritt 2:\nWählen Sie nun ein Verzeichnis aus und legen Sie einen Dateinamen fest, unter dem die "
        "zusammengeführte Gesamtdatei gespeichert werden soll.\n  ",
        false, true);
    row("ButtonSave", {496, 232}, {160, 33}, "Dateinamen festlegen", false, true);
    row("LabelStart", {20, 320}, {464, 80},
        "Schritt 3:\nStarten Sie die Verarbeitung der Daten.\nSie können die Verabeitung jederzeit abbrechen. "
        "In diesem Fall wird keine Gesamtdatei erzeugt.",
        false, true);
    row("ButtonStart", {496, 320}, {160, 33}, "Verarbeitung starten", false, true);
    row("ButtonBreak", {496, 367}, {160, 33}, "Abbrechen", false, true);
    row("LabelStatus", {20, 424}, byText, "", true, true);
    row("ProgressBar1", {20, 456}, {636, 20}, "", true, false);
    row("LabelVersion", {591, 488}, byText, "Version 2.1.0", true, false);
  }

  void controlsAtStart() {
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, calibri);

    auto* control = form_.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), &form_);
    QCOMPARE(control->pos(), place);
    QCOMPARE(control->size(), size.isValid() ? size : control->sizeHint());
    QCOMPARE(control->isEnabled(), enabled);
    if (auto* label = qobject_cast<QLabel*>(control)) {
      QCOMPARE(label->text(), text);
      QCOMPARE(label->wordWrap(), size.isValid());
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
    }
    if (calibri) {
      const QFontInfo font(control->font());
      QVERIFY2(font.family() == "Calibri" || font.family() == "Carlito", qPrintable(font.family()));
      QCOMPARE(font.pixelSize(), 16);
    } else {
      QCOMPARE(control->font(), QApplication::font(control));
    }
  }

  void progressBarRunsFrom0To100AndStartsAt0() {
    QProgressBar& bar = ProgressOf(form_);
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), 100);
    QCOMPARE(bar.value(), 0);
  }

  void statusLineFollowsItsText() {
    form_.ShowStatus("Bearbeite Datei Kassenabschluss_2024-03-01_Köln.tgz");
    QLabel& status = LabelOf(form_, "LabelStatus");
    QCOMPARE(status.text(), QString::fromUtf8("Bearbeite Datei Kassenabschluss_2024-03-01_Köln.tgz"));
    QCOMPARE(status.size(), status.sizeHint());
    QCOMPARE(status.pos(), QPoint(20, 424));
    form_.ShowStatus("");
    QCOMPARE(status.size(), status.sizeHint());
  }

  void windowIsFixedCentredAndNamed() {
    QCOMPARE(form_.objectName(), QString("Form1"));
    QCOMPARE(form_.windowTitle(), QString("Norvelo Kombiva"));
    QCOMPARE(form_.size(), QSize(675, 510));
    QCOMPARE(form_.minimumSize(), QSize(675, 510));
    QCOMPARE(form_.maximumSize(), QSize(675, 510));
    form_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form_));
    const QPoint offCentre = form_.frameGeometry().center() - form_.screen()->geometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 1, qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    form_.hide();
  }

  // Tab cycles "Abbrechen", "Verarbeitung starten", "Dateien auswählen",
  // "Dateinamen festlegen", skipping those that are disabled.
  void tabCyclesFromBreakToSave() {
    QStringList order;
    QWidget* widget = &ButtonOf(form_, "ButtonBreak");
    do {
      if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
      widget = widget->nextInFocusChain();
    } while (widget != &ButtonOf(form_, "ButtonBreak"));
    QCOMPARE(order, QStringList({"ButtonBreak", "ButtonStart", "ButtonOpen", "ButtonSave"}));
  }
};

QTEST_MAIN(FormLayoutTest)
#include "form_layout_test.moc"
