#pragma once

#include <QApplication>
#include <QTranslator>

// The application: runs the main dialog and ends when it closes. Its name,
// the caption of every message box, is the program file's base name.
class CConverterApp : public QApplication {
  Q_OBJECT

 public:
  CConverterApp(int& argc, char** argv);

  // Runs the main dialog; the result is the process's exit status.
  int InitInstance();

 private:
  // Qt's own texts (standard buttons, file dialogs) in Chinese.
  QTranslator m_qtChinese;
};
