#pragma once

#include <QLabel>

namespace kombiva {

// A word-wrapping label whose lines follow each other at the font's height.
// Qt's own label adds the font's line gap on top, as Windows labels don't;
// the window's texts were measured for Windows and are clipped with it.
// Each "\n" begins a new line.
class WrappingLabel : public QLabel {
 public:
  WrappingLabel(const QString& text, QWidget* parent);

  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Lays the text out `width` wide, draws it if there is a painter, and
  // returns the height it takes.
  int LayOut(int width, QPainter* painter) const;
};

}  // namespace kombiva
