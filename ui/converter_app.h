#pragma once

#include <QApplication>
#include <QTranslator>

#include "core/cd_drive.h"

// The application: runs the main dialog and ends when it closes. A file
// named on the command line (a disc image the desktop opens with Velbrin) is
// selected in the dialog's drive list, or the status line says why it cannot
// be; a folder there, such as an inserted CD's, leaves the dialog to choose
// the drive.
class CConverterApp : public QApplication {
  Q_OBJECT

 public:
  CConverterApp(int& argc, char** argv);

  // Runs the main dialog, with the image the first argument names opened;
  // the result is the process's exit status.
  int InitInstance();

 private:
  // Qt's own texts (standard buttons, file dialogs) in Chinese.
  QTranslator m_qtChinese;
  // The program's one drive: its devices, and album images beside them.
  CCdDrive m_drive;
};
