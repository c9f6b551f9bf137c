/*
 * Draws the text and underline itself instead of leaving them to QLabel. The enter and leave
 * handlers swap the colours and the underline flag, then ask for a repaint. m_bHover pairs the
 * two, so a repeated enter cannot save the hover blue as the normal text colour.
 */
#include "ui/link_label.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/hand_cursor.h"

namespace {

const QColor kHoverBlue(0, 0, 255);
constexpr int kTextLeft = 4;

}  // namespace

CLinkLabel::CLinkLabel(QWidget* parent) : QLabel(parent), m_hCursor(HandCursor()) {
  // Qt shows a widget's cursor only while the mouse is over it.
  setCursor(m_hCursor);
}

void CLinkLabel::SetUnderline(bool on, const QColor& color) {
  m_bUnderline = on;
  m_crUnderline = color;
}

void CLinkLabel::SetHoverUnderline(bool on) {
  m_bHoverUnderline = on;
  // Turning this on puts the current underline flag aside and hides the line until the mouse
  // enters; turning it off brings the saved flag back.
  if (on) {
    m_bUnderlineSaved = m_bUnderline;
    m_bUnderline = false;
  } else {
    m_bUnderline = m_bUnderlineSaved;
  }
}

QSize CLinkLabel::sizeHint() const {
  // Text 60 pixels wide gives a hint of 68, the left margin being counted on both sides.
  return QSize(fontMetrics().horizontalAdvance(text()) + 2 * kTextLeft, QLabel::sizeHint().height());
}

void CLinkLabel::enterEvent(QEnterEvent* event) {
  if (!m_bHover) {
    m_bHover = true;
    if (m_bHoverUnderline) SetUnderline(true, kHoverBlue);
    if (m_bHoverColor) {
      m_crTextSaved = m_crText;
      m_crText = kHoverBlue;
    }
    update();
  }
  QLabel::enterEvent(event);
}

void CLinkLabel::leaveEvent(QEvent* event) {
  if (m_bHover) {
    m_bHover = false;
    if (m_bHoverUnderline) SetUnderline(false, Qt::black);
    if (m_bHoverColor) m_crText = m_crTextSaved;
    update();
  }
  QLabel::leaveEvent(event);
}

void CLinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    update();
    emit clicked();
  }
  QLabel::mousePressEvent(event);
}

void CLinkLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  // In a label 30 high with a font 16 high and an ascent of 13, y is 7, the baseline 20 and the
  // underline 24.
  const int y = (height() - metrics.height()) / 2;
  if (!text().isEmpty()) {
    painter.setPen(m_crText);
    painter.drawText(kTextLeft, y + metrics.ascent(), text());
  }
  if (m_bUnderline) {
    painter.setPen(QPen(m_crUnderline, 1));
    const int lineY = y + metrics.height() + 1;
    // Measured, not estimated from the character count, so it spans the text.
    painter.drawLine(kTextLeft - 2, lineY, kTextLeft - 2 + metrics.horizontalAdvance(text()), lineY);
  }
}
