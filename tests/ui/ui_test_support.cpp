/*
 * Lets UI tests run unattended, with one application object, synthetic typing and two ways to
 * answer modal windows. A modal box blocks its caller in a nested event loop, so both ways poll
 * from timers, which that loop keeps firing.
 */
#include "tests/ui/ui_test_support.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

QApplication& TestApplication() {
  // Static because QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own exit handlers still need it after main returns.
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

ModalCatcher::ModalCatcher() { startTimer(5); }

QStringList ModalCatcher::Texts() const {
  QStringList texts;
  for (const Box& box : m_boxes) texts << box.text;
  return texts;
}

void ModalCatcher::timerEvent(QTimerEvent*) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  m_boxes.push_back({box->windowTitle(), box->text(), box->icon() != QMessageBox::NoIcon});
  box->button(QMessageBox::Ok)->click();
}

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void AnswerNextModal(std::function<void(QWidget*)> answer) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // Stopped before answering, as answer may run an event loop in which the timer would fire
    // again; deleted later because this lambda belongs to the timer's connection.
    poll->stop();
    poll->deleteLater();
    answer(modal);
  });
  poll->start(10);
}
