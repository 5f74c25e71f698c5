#include "app/window/main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <exception>
#include <utility>

#include "app/window/proposed_name.h"
#include "app/window/window_dialogs.h"
#include "app/window/wrapping_label.h"

namespace kombiva {

namespace {

// Sizes are at 96 dpi; Qt scales them to the screen's pixel density.
constexpr int kClientWidth = 675;
constexpr int kClientHeight = 510;

const char* const kIntroText =
    "Norvelo-Kassen exportieren die DSFinV-K-Daten als einzelne TGZ-Dateien, wobei jede Datei "
    "einem Z-Bericht entspricht. Für Steuerprüfungen über längere Zeiträume wird jedoch in der "
    "Regel eine einzige TAR-Datei erwartet, die sämtliche relevanten Daten enthält. \n"
    "Der Kombiva ermöglicht es, die von der Kasse erzeugten Einzeldateien zu einer solchen "
    "TAR-Gesamtdatei zusammenzuführen. \n"
    "Diese Datei kann anschließend direkt für die steuerliche Prüfung verwendet werden.";
const char* const kStep1Text =
    "Schritt 1:\n"
    "Wählen Sie zunächst die TGZ-Dateien aus, die zusammengeführt werden sollen. Nutzen Sie die "
    "Tasten Shift und Strg zum Markieren mehrerer Dateien.\n"
    "  ";
const char* const kStep2Text =
    "Schritt 2:\n"
    "Wählen Sie nun ein Verzeichnis aus und legen Sie einen Dateinamen fest, unter dem die "
    "zusammengeführte Gesamtdatei gespeichert werden soll.\n"
    "  ";
const char* const kStep3Text =
    "Schritt 3:\n"
    "Starten Sie die Verarbeitung der Daten.\n"
    "Sie können die Verabeitung jederzeit abbrechen. In diesem Fall wird keine Gesamtdatei "
    "erzeugt.";

const char* const kOpenTitle = "Wählen Sie die TGZ-Dateien aus, die zusammengeführt werden sollen";
const char* const kSaveTitle = "Legen Sie den Dateinamen der zusammengeführten Gesamtdatei fest";

// Calibri where it is installed, else its metric twin, so texts wrap alike.
QFont StepFont() {
  QFont font;
  font.setFamilies({"Calibri", "Carlito"});
  font.setPixelSize(16);
  return font;
}

QLabel* MakeWrappingLabel(QWidget* form, const char* name, const char* text, QRect place) {
  auto* label = new WrappingLabel(QString::fromUtf8(text), form);
  label->setObjectName(name);
  label->setFont(StepFont());
  label->setGeometry(place);
  return label;
}

QPushButton* MakeButton(QWidget* form, const char* name, const char* text, QRect place) {
  auto* button = new QPushButton(QString::fromUtf8(text), form);
  button->setObjectName(name);
  button->setFont(StepFont());
  button->setGeometry(place);
  return button;
}

void EnableStep(QPushButton* button, QLabel* label, bool enabled) {
  button->setEnabled(enabled);
  label->setEnabled(enabled);
}

}  // namespace

TForm1::TForm1(JobSettings settings, WindowDialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), exeFolder_(settings.dataFolder), job_(std::move(settings), *this) {
  setObjectName("Form1");
  setWindowTitle("Norvelo Kombiva");
  setFixedSize(kClientWidth, kClientHeight);
  BuildControls();
  connect(ButtonOpen, &QPushButton::clicked, this, &TForm1::ButtonOpenClick);
  connect(ButtonSave, &QPushButton::clicked, this, &TForm1::ButtonSaveClick);
  connect(ButtonStart, &QPushButton::clicked, this, &TForm1::ButtonStartClick);
  connect(ButtonBreak, &QPushButton::clicked, this, &TForm1::ButtonBreakClick);
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::BuildControls() {
  BuildStepControls();
  BuildStatusControls();
  // Tab cycles "Abbrechen", "Verarbeitung starten", "Dateien auswählen",
  // "Dateinamen festlegen"; the labels and the progress bar take no focus.
  setTabOrder(ButtonBreak, ButtonStart);
  setTabOrder(ButtonStart, ButtonOpen);
  setTabOrder(ButtonOpen, ButtonSave);
  ShowStep(JobStep::ChooseInputs);
}

void TForm1::BuildStepControls() {
  LabelText = MakeWrappingLabel(this, "LabelText", kIntroText, {20, 8, 636, 120});
  LabelOpen = MakeWrappingLabel(this, "LabelOpen", kStep1Text, {20, 144, 464, 80});
  ButtonOpen = MakeButton(this, "ButtonOpen", "Dateien auswählen", {496, 144, 160, 33});
  LabelSave = MakeWrappingLabel(this, "LabelSave", kStep2Text, {20, 232, 464, 80});
  ButtonSave = MakeButton(this, "ButtonSave", "Dateinamen festlegen", {496, 232, 160, 33});
  LabelStart = MakeWrappingLabel(this, "LabelStart", kStep3Text, {20, 320, 464, 80});
  ButtonStart = MakeButton(this, "ButtonStart", "Verarbeitung starten", {496, 320, 160, 33});
  ButtonBreak = MakeButton(this, "ButtonBreak", "Abbrechen", {496, 367, 160, 33});
}

void TForm1::BuildStatusControls() {
  LabelStatus = new QLabel(this);
  LabelStatus->setObjectName("LabelStatus");
  LabelStatus->setTextFormat(Qt::PlainText);
  LabelStatus->setFont(StepFont());
  LabelStatus->move(20, 424);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setGeometry(20, 456, 636, 20);

  LabelVersion = new QLabel("Version " KOMBIVA_VERSION, this);
  LabelVersion->setObjectName("LabelVersion");
  LabelVersion->move(591, 488);
  LabelVersion->adjustSize();
}

void TForm1::FormCreate() {
  ShowStatus("");
}

// Centred when shown, by its frame, which is known only then.
void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) CentreOnScreen();
}

void TForm1::CentreOnScreen() {
  QRect frame = frameGeometry();
  frame.moveCenter(screen()->geometry().center());
  move(frame.topLeft());
}

void TForm1::ShowStatus(const std::string& text) {
  LabelStatus->setText(QString::fromUtf8(text));
  LabelStatus->adjustSize();
}

void TForm1::ShowProgress(int percent) { ProgressBar1->setValue(percent); }

void TForm1::ShowStep(JobStep step) {
  EnableStep(ButtonOpen, LabelOpen, step == JobStep::ChooseInputs);
  EnableStep(ButtonSave, LabelSave, step == JobStep::NameOutput);
  EnableStep(ButtonStart, LabelStart, step == JobStep::Start);
  ButtonBreak->setEnabled(step == JobStep::Running);
}

void TForm1::PumpEvents() { QCoreApplication::processEvents(); }

void TForm1::ButtonOpenClick() {
  OpenDialogSetup setup{QString::fromUtf8(kOpenTitle),
                        {{"TGZ-Dateien (*.tgz)", "*.tgz"},
                         {"TAR-Dateien (*.tar)", "*.tar"},
                         {"Alle Dateien (*.*)", "*.*"}},
                        QString::fromStdString(exeFolder_)};
  const QStringList chosen = dialogs_.ChooseInputs(*this, setup);
  if (chosen.isEmpty()) return;
  inputs_.clear();
  for (const QString& path : chosen) inputs_.push_back(path.toStdString());
  ShowStep(JobStep::NameOutput);
  try {
    job_.PrepareJob();
  } catch (const std::exception& failure) {
    ShowFailure(failure);
  }
}

void TForm1::ButtonSaveClick() {
  SaveDialogSetup setup{QString::fromUtf8(kSaveTitle),
                        {{"TAR-Dateien (*.tar)", "*.tar"}},
                        QString::fromStdString(ProposedOutputName(inputs_.front()))};
  const QString chosen = dialogs_.ChooseOutput(*this, setup);
  if (chosen.isEmpty()) return;
  output_ = chosen.toStdString();
  ShowStep(JobStep::Start);
  PumpEvents();
}

void TForm1::ButtonStartClick() {
  try {
    job_.RunJob(inputs_, output_);
  } catch (const std::exception& failure) {
    ShowFailure(failure);
  }
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    close();
  }
}

void TForm1::ButtonBreakClick() { job_.RequestStop(); }

// Closing the window during a run counts as "Abbrechen": the run stops at its
// next check and removes its working folders, and the window closes after it.
void TForm1::closeEvent(QCloseEvent* event) {
  if (!job_.IsRunning()) {
    event->accept();
    return;
  }
  closeAfterRun_ = true;
  job_.RequestStop();
  event->ignore();
}

// The job has cleaned up behind the failure; the user begins again at step 1.
void TForm1::ShowFailure(const std::exception& failure) {
  ShowStep(JobStep::ChooseInputs);
  dialogs_.ShowFailure(*this, QString::fromUtf8(failure.what()));
}

}  // namespace kombiva
