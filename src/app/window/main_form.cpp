#include "app/window/main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>
#include <cmath>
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

// Calibri where it is installed, else its metric twin, so texts wrap alike;
// scaled with the window.
QFont FontOf(const ControlLayout& layout, double scale) {
  QFont font;
  if (layout.font == ControlFont::ToolkitDefault) {
    if (scale < 1 && font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * scale);
    return font;
  }
  font.setFamilies({QString::fromUtf8(kFontFace.data(), kFontFace.size()), "Carlito"});
  font.setPixelSize(static_cast<int>(std::lround(kFontPixels * scale)));
  return font;
}

// A button's text with its access key ("&Dateien auswählen").
QString TextOf(const ControlLayout& layout) { return QString::fromStdString(TextWithAccessKey(layout)); }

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
  setWindowIcon(QIcon(":/kombiva.png"));
  for (const ControlLayout& layout : kControls) controls_[static_cast<size_t>(layout.id)] = MakeControl(layout);
  ChainTabOrder();
  ApplyScale(1);
  FitIntoScreen();
  model_.FormCreate();
}

TForm1::~TForm1() = default;

QWidget* TForm1::MakeControl(const ControlLayout& layout) {
  QWidget* control = NewControl(layout, this);
  control->setObjectName(QString::fromUtf8(layout.name.data(), layout.name.size()));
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

int TForm1::Scaled(int pixels) const { return static_cast<int>(std::lround(pixels * scale_)); }

// Fonts, places and the window's size for a scale of the layout.
void TForm1::ApplyScale(double scale) {
  scale_ = scale;
  for (const ControlLayout& layout : kControls) {
    ControlOf(layout.id).setFont(FontOf(layout, scale_));
    PlaceControl(layout);
  }
  setFixedSize(Scaled(kClientWidth), Scaled(ClientHeight(statusLines_)));
}

void TForm1::PlaceControl(const ControlLayout& layout) {
  QWidget& control = ControlOf(layout.id);
  control.move(Scaled(layout.left), Scaled(TopOf(layout, statusLines_)));
  if (layout.sizedToText()) {
    control.adjustSize();
  } else {
    control.resize(Scaled(layout.width), Scaled(layout.height));
  }
}

// The window with its frame (known once it is shown; before, the title bar
// as the style draws it) scaled down to fit the screen's available area,
// with room for a status line of two lines, centred and inside it.
void TForm1::FitIntoScreen() {
  QMargins frame(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
  if (isVisible()) {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  }
  const QRect area = screen()->availableGeometry();
  const double fit = std::min({1.0, double(area.width() - frame.left() - frame.right()) / kClientWidth,
                               double(area.height() - frame.top() - frame.bottom()) / ClientHeight(kStatusMaxLines)});
  if (fit != scale_) ApplyScale(fit);
  QRect placed(QPoint(), size().grownBy(frame));
  placed.moveCenter(area.center());
  placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
  placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
  move(placed.topLeft());
}

// Placed when shown, by its frame, which is known only then.
void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FitIntoScreen();
}

void TForm1::SetText(ControlId control, const std::string& text) {
  auto& label = static_cast<QLabel&>(ControlOf(control));
  label.setText(QString::fromStdString(text));
  if (LayoutOf(control).sizedToText()) label.adjustSize();
}

// The controls below the status line move, and the window grows; it stays
// inside the screen's available area.
void TForm1::SetStatusLines(int lines) {
  statusLines_ = lines;
  for (const ControlLayout& layout : kControls) {
    if (BelowStatus(layout.id)) PlaceControl(layout);
  }
  setFixedSize(Scaled(kClientWidth), Scaled(ClientHeight(statusLines_)));
  if (!isVisible()) return;
  const QRect area = screen()->availableGeometry();
  const int beyond = frameGeometry().bottom() - area.bottom();
  if (beyond > 0) move(pos().x(), std::max(area.top(), pos().y() - beyond));
}

void TForm1::SetEnabled(ControlId control, bool enabled) { ControlOf(control).setEnabled(enabled); }

void TForm1::SetProgress(int percent) { static_cast<QProgressBar&>(ControlOf(ControlId::ProgressBar1)).setValue(percent); }

void TForm1::SetFocus(ControlId control) { ControlOf(control).setFocus(Qt::OtherFocusReason); }

// In the layout's pixels: the scaled font's width, scaled back.
int TForm1::TextWidth(ControlId control, const std::string& text) {
  const int width = ControlOf(control).fontMetrics().horizontalAdvance(QString::fromStdString(text));
  return static_cast<int>(std::ceil(width / scale_));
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

void TForm1::ShowError(const ErrorBox& box) { dialogs_.ShowFailure(*this, box); }

bool TForm1::AskYesNo(const std::string& question) {
  return dialogs_.AskYesNo(*this, QString::fromStdString(question));
}

OpenOutcome TForm1::OpenWithSystem(const std::string& path) {
  return dialogs_.OpenWithSystem(QString::fromStdString(path));
}

void TForm1::Close() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
  if (model_.CloseRequested()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace kombiva
