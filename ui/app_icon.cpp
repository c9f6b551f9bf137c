/*
 * Paints the icon in code, once for each listed size, so that small sizes are drawn afresh and not
 * scaled down. DrawIcon clears a pixmap and passes one painter to DrawDisc and then DrawNote,
 * which lays the note over the disc. AppIcon repeats the drawing at each call, and needs a running
 * GUI application because it makes pixmaps.
 */
#include "ui/app_icon.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 96, 128};

void DrawDisc(QPainter& painter, double size) {
  QConicalGradient shine(size / 2, size / 2, 45);
  // The first and last stops share a colour, so the sweep closes without a visible seam.
  shine.setColorAt(0.0, QColor(210, 214, 224));
  shine.setColorAt(0.2, QColor(170, 210, 240));
  shine.setColorAt(0.35, QColor(245, 245, 250));
  shine.setColorAt(0.55, QColor(235, 190, 220));
  shine.setColorAt(0.7, QColor(200, 204, 216));
  shine.setColorAt(0.85, QColor(250, 240, 190));
  shine.setColorAt(1.0, QColor(210, 214, 224));
  painter.setPen(QPen(QColor(80, 84, 100), qMax(1.0, size / 32)));
  painter.setBrush(shine);
  painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));

  const double hub = size * 0.36;
  painter.setBrush(QColor(236, 238, 242));
  painter.drawEllipse(QRectF((size - hub) / 2, (size - hub) / 2, hub, hub));
  const double hole = size * 0.14;
  // Clear mode erases to transparency whatever the brush colour is, which makes a real hole. The
  // normal mode must come back afterwards, or the note would erase too.
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.drawEllipse(QRectF((size - hole) / 2, (size - hole) / 2, hole, hole));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// An eighth note in the disc's lower right, where the hub leaves room.
void DrawNote(QPainter& painter, double size) {
  const QColor ink(30, 60, 150);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  const double head = size * 0.2;
  const QPointF headCentre(size * 0.68, size * 0.8);
  painter.drawEllipse(headCentre, head / 2, head * 0.38);
  // At size 100 the head spans 58 to 78 and the stem 74 to 78.5, so the two overlap and join.
  const double stemX = headCentre.x() + head / 2 - size * 0.04;
  const double stemTop = size * 0.5;
  painter.drawRect(QRectF(stemX, stemTop, size * 0.045, headCentre.y() - stemTop));
  QPainterPath flag;
  flag.moveTo(stemX, stemTop);
  flag.cubicTo(stemX + size * 0.16, stemTop + size * 0.06, stemX + size * 0.2, stemTop + size * 0.14,
               stemX + size * 0.12, stemTop + size * 0.22);
  flag.lineTo(stemX + size * 0.04, stemTop + size * 0.12);
  painter.drawPath(flag);
}

QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawDisc(painter, size);
  if (size >= 24) DrawNote(painter, size);
  return pixmap;
}

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (const int size : kIconSizes) icon.addPixmap(DrawIcon(size));
  return icon;
}
