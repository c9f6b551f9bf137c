#pragma once

#include <QColor>
#include <QCursor>
#include <QLabel>

// A label that looks and acts like a web link: its own text colour, blue and
// underlined while the mouse is over it, a hand cursor, and clicked() on a
// left-button press.
class CLinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CLinkLabel(QWidget* parent = nullptr);

  // The setters take effect at the next paint.
  void SetTextColor(const QColor& color) { m_crText = color; }
  void SetUnderline(bool on, const QColor& color);
  void SetHoverUnderline(bool on);
  // The text and the room before and after it.
  QSize sizeHint() const override;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QCursor m_hCursor;
  bool m_bHover = false;
  bool m_bUnderline = false;
  bool m_bUnderlineSaved = false;
  bool m_bHoverUnderline = false;
  bool m_bHoverColor = true;
  QColor m_crText = Qt::black;
  QColor m_crUnderline = QColor(0, 0, 255);
  QColor m_crTextSaved;
};
