#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <vector>

class QWidget;

// The one application object of the test process.
QApplication& TestApplication();

// Answers every modal box that opens while it lives, as a user pressing OK
// would, and records what each showed.
class ModalCatcher : public QObject {
 public:
  struct Box {
    QString caption;
    QString text;
    bool hasIcon;
  };

  ModalCatcher();
  std::vector<Box> Boxes() const { return m_boxes; }
  QStringList Texts() const;
  void Forget() { m_boxes.clear(); }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  std::vector<Box> m_boxes;
};

// Types text into a widget one character at a time, as a keyboard would;
// Chinese characters included.
void TypeText(QWidget* widget, const QString& text);

// Lets queued events run until the condition holds or 20 s have passed.
template <class Condition>
bool WaitUntil(Condition condition) {
  for (int i = 0; i < 2000 && !condition(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return condition();
}
