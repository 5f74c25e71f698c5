#include "app/window/main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <utility>

#include "app/window/window_dialogs.h"
#include "app/window/wrapping_label.h"

namespace kombiva {

namespace {

// A button that Enter clicks as well as Space, as native buttons do.
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

// Takes every key press, click and other input event; the rest passes.
class InputSwallower : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override { return event->isInputEvent(); }
};

// Calibri where it is installed, else its metric twin, so texts wrap alike.
QFont FontOf(const ControlLayout& layout) {
  if (layout.font == ControlFont::ToolkitDefault) return QFont();
  QFont font;
  font.setFamilies({QString::fromUtf8(kFontFace.data(), kFontFace.size()), "Carlito"});
  font.setPixelSize(kFontPixels);
  return font;
}

QString TextOf(const ControlLayout& layout) { return QString::fromUtf8(layout.text.data(), layout.text.size()); }

QWidget* NewControl(const ControlLayout& layout, QWidget* form) {
  switch (layout.kind) {
    case ControlKind::WrappingLabel:
      return new WrappingLabel(TextOf(layout), form);
    case ControlKind::TextLabel: {
      auto* label = new QLabel(TextOf(layout), form);
      label->setTextFormat(Qt::PlainText);
      return label;
    }
    case ControlKind::Button:
      return new PushButton(TextOf(layout), form);
    case ControlKind::ProgressBar:
      break;
  }
  auto* bar = new QProgressBar(form);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

}  // namespace

TForm1::TForm1(JobSettings settings, WindowDialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), model_(std::move(settings), *this) {
  setObjectName("Form1");
  setWindowTitle(form_texts::kCaption);
  setFixedSize(kClientWidth, kClientHeight);
  for (const ControlLayout& layout : kControls) controls_[static_cast<size_t>(layout.id)] = MakeControl(layout);
  ChainTabOrder();
  model_.FormCreate();
}

TForm1::~TForm1() = default;

QWidget* TForm1::MakeControl(const ControlLayout& layout) {
  QWidget* control = NewControl(layout, this);
  control->setObjectName(QString::fromUtf8(layout.name.data(), layout.name.size()));
  control->setFont(FontOf(layout));
  control->move(layout.left, layout.top);
  if (layout.sizedToText()) {
    control->adjustSize();
  } else {
    control->resize(layout.width, layout.height);
  }
  if (layout.kind == ControlKind::Button) {
    connect(static_cast<QPushButton*>(control), &QPushButton::clicked, this, [this, id = layout.id] { model_.Click(id); });
  }
  return control;
}

// Tab goes through the buttons in their tab order; nothing else takes the
// focus.
void TForm1::ChainTabOrder() {
  std::vector<const ControlLayout*> buttons;
  for (const ControlLayout& layout : kControls) {
    if (layout.kind == ControlKind::Button) buttons.push_back(&layout);
  }
  std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
  for (size_t i = 1; i < buttons.size(); ++i) setTabOrder(&ControlOf(buttons[i - 1]->id), &ControlOf(buttons[i]->id));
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

void TForm1::SetText(ControlId control, const std::string& text) {
  auto& label = static_cast<QLabel&>(ControlOf(control));
  label.setText(QString::fromStdString(text));
  if (LayoutOf(control).sizedToText()) label.adjustSize();
}

void TForm1::SetEnabled(ControlId control, bool enabled) { ControlOf(control).setEnabled(enabled); }

void TForm1::SetProgress(int percent) { static_cast<QProgressBar&>(ControlOf(ControlId::ProgressBar1)).setValue(percent); }

void TForm1::SetFocus(ControlId control) { ControlOf(control).setFocus(Qt::OtherFocusReason); }

int TForm1::TextWidth(ControlId control, const std::string& text) {
  return ControlOf(control).fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

void TForm1::PumpEvents() { QCoreApplication::processEvents(); }

// Qt hands a click to the widget under the mouse, and a key to the focused
// one, only as it processes the event: so the pending events are processed
// here, with the input among them swallowed.
void TForm1::DropPendingInput() {
  InputSwallower swallower;
  QCoreApplication::instance()->installEventFilter(&swallower);
  QCoreApplication::processEvents();
  QCoreApplication::instance()->removeEventFilter(&swallower);
}

std::vector<std::string> TForm1::ChooseInputs(const OpenDialogSetup& setup) {
  std::vector<std::string> chosen;
  for (const QString& path : dialogs_.ChooseInputs(*this, setup)) chosen.push_back(path.toStdString());
  return chosen;
}

std::string TForm1::ChooseOutput(const SaveDialogSetup& setup) {
  return dialogs_.ChooseOutput(*this, setup).toStdString();
}

void TForm1::ShowError(const std::string& message) { dialogs_.ShowFailure(*this, QString::fromStdString(message)); }

bool TForm1::AskYesNo(const std::string& question) {
  return dialogs_.AskYesNo(*this, QString::fromStdString(question));
}

bool TForm1::OpenWithSystem(const std::string& path) { return dialogs_.OpenWithSystem(QString::fromStdString(path)); }

void TForm1::Close() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
  if (model_.CloseRequested()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace kombiva
