/*
 * Lays out and paints plain text paragraph by paragraph with QTextLayout, advancing each line by
 * exactly the font's height. heightForWidth and painting share one layout routine, so the measured
 * height and the drawn height always agree.
 */
#include "app/window/wrapping_label.h"

#include <QPainter>
#include <QTextLayout>

namespace kombiva {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int WrappingLabel::heightForWidth(int width) const { return LayOut(width, nullptr); }

void WrappingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  LayOut(width(), &painter);
}

int WrappingLabel::LayOut(int width, QPainter* painter) const {
  const int lineHeight = fontMetrics().height();
  QTextOption wrapAtWords;
  wrapAtWords.setWrapMode(QTextOption::WordWrap);
  int top = 0;
  for (const QString& paragraph : text().split('\n')) {
    QTextLayout layout(paragraph, font());
    layout.setTextOption(wrapAtWords);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, top));
      // Every line, whether wrapped or begun by a "\n", adds one font height: two paragraphs
      // wrapping to three lines and one line at a 15-pixel font give 60.
      top += lineHeight;
    }
    layout.endLayout();
    // Lines already carry their positions from setPosition, so each paragraph is drawn at the
    // origin.
    if (painter) layout.draw(painter, QPointF(0, 0));
  }
  return top;
}

}  // namespace kombiva
