#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTest>
#include <functional>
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

// Lets queued events run until the condition holds or 30 s have passed.
template <class Condition>
bool WaitUntil(Condition condition) {
  QDeadlineTimer deadline(30000);
  while (!condition() && !deadline.hasExpired()) QTest::qWait(5);
  return condition();
}

// Once the next modal window has opened, hands it to answer, which must
// close it.
void AnswerNextModal(std::function<void(QWidget*)> answer);
