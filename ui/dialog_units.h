#pragma once

#include <QFont>
#include <QRect>

// Turns dialog-template units into pixels the way dialog templates are laid
// out: a horizontal unit is a quarter of the font's average character width,
// a vertical unit an eighth of its height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  int X(int units) const { return Scale(units, m_nBaseX, 4); }
  int Y(int units) const { return Scale(units, m_nBaseY, 8); }
  QRect Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }

 private:
  static int Scale(int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; }

  int m_nBaseX;
  int m_nBaseY;
};
