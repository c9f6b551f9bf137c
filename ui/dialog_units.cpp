#include "ui/dialog_units.h"

#include <QFontMetrics>

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // The average over both alphabets, rounded, as the template engine takes it.
  const int alphabets =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  m_nBaseX = (alphabets / 26 + 1) / 2;
  m_nBaseY = metrics.height();
}
