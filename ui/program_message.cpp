/*
 * Builds a modal warning box on the stack and blocks in exec until it closes.
 */
#include "ui/program_message.h"

#include <QMessageBox>

QString ProgramName() { return QStringLiteral("Velbrin"); }

void ShowWarning(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, ProgramName(), text, QMessageBox::Ok, parent);
  box.exec();
}
