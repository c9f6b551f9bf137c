#pragma once

#include <QString>

class QWidget;

// The program's name, the title of its message boxes and small dialogs.
QString ProgramName();

// A warning under the program's name, shown until the user closes it.
void ShowWarning(QWidget* parent, const QString& text);
