#include "ui/converter_app.h"

#include "encoders/format_setup.h"
#include "lyrics/lyrics_server.h"
#include "ui/converter_dlg.h"

CConverterApp::CConverterApp(int& argc, char** argv) : QApplication(argc, argv) {}

int CConverterApp::InitInstance() {
  CConverterDlg dialog(OutputFormats(), ConfiguredLyricsServer());
  dialog.DoModal();
  dialog.WaitForLyrics();
  return 0;
}
