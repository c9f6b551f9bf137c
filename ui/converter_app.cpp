#include "ui/converter_app.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <cstdio>

#include "encoders/format_setup.h"
#include "images/image_device_layer.h"
#include "lyrics/lyrics_server.h"
#include "platform/cdio_device_layer.h"
#include "ui/converter_dlg.h"

namespace {

// The dialog speaks Chinese whatever the system locale, so Qt's standard
// buttons and file dialogs must too: the translation is chosen by name, not
// by locale.
void InstallQtChinese(QApplication& app, QTranslator& translator) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator.load(QStringLiteral("qtbase_zh_CN"), folder)) {
    std::fprintf(stderr, "%s: Qt's Chinese translation qtbase_zh_CN.qm is missing from %s\n",
                 qPrintable(QApplication::applicationName()), qPrintable(folder));
    return;
  }
  app.installTranslator(&translator);
}

}  // namespace

CConverterApp::CConverterApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationVersion(QStringLiteral(VELBRIN_VERSION));
  InstallQtChinese(*this, m_qtChinese);
  m_drive.UseDeviceLayer(std::make_unique<ImageDeviceLayer>(std::make_unique<CdioDeviceLayer>()));
}

int CConverterApp::InitInstance() {
  CConverterDlg dialog(m_drive, OutputFormats(), ConfiguredLyricsServer());
  // A file the desktop hands over opens at start-up, or the status line says
  // why it cannot; a folder (an inserted CD's) leaves the dialog to choose the drive.
  const QStringList args = arguments();
  if (args.size() > 1 && !QFileInfo(args.at(1)).isDir()) dialog.OpenAtStart(args.at(1));
  dialog.DoModal();
  dialog.WaitForLyrics();
  return 0;
}
