#pragma once

#include <QApplication>

// The application: runs the main dialog and ends when it closes. Its name,
// the caption of every message box, is the program file's base name.
class CConverterApp : public QApplication {
  Q_OBJECT

 public:
  CConverterApp(int& argc, char** argv);

  // Runs the main dialog, with the image the first argument names opened;
  // the result is the process's exit status.
  int InitInstance();
};
