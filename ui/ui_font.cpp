/*
 * Makes a font of one fixed family in the given size.
 */
#include "ui/ui_font.h"

QFont DialogFont(double pointSize) {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPointSizeF(pointSize);
  return font;
}
