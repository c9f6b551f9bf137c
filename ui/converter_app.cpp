#include "ui/converter_app.h"

#include "encoders/format_setup.h"
#include "lyrics/lyrics_server.h"
#include "ui/converter_dlg.h"

CConverterApp::CConverterApp(int& argc, char** argv) : QApplication(argc, argv) {}

int CConverterApp::InitInstance() {
  CConverterDlg dialog(PrepareFormat, ConfiguredLyricsServer());
  // "velbrin FILE" opens the image FILE at start-up.
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 1) dialog.OpenAtStart(arguments.at(1));
  dialog.DoModal();
  dialog.WaitForLyrics();
  return 0;
}
