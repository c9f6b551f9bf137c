#include "ui/converter_app.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimer>
#include <cstdio>

#include "encoders/format_setup.h"
#include "lyrics/lyrics_server.h"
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
  InstallQtChinese(*this, m_qtChinese);
}

int CConverterApp::InitInstance() {
  CConverterDlg dialog(PrepareFormat, ConfiguredLyricsServer());
  OpenGivenImage(dialog);
  dialog.DoModal();
  dialog.WaitForLyrics();
  return 0;
}

void CConverterApp::OpenGivenImage(CConverterDlg& dialog) {
  const QStringList args = arguments();
  if (args.size() < 2 || !QFileInfo(args.at(1)).isFile()) return;
  m_givenImage = args.at(1);
  dialog.installEventFilter(this);
}

// Opened once the dialog shows, after it has looked for its drives (and
// perhaps said there are none), so that the image stays the selected entry.
bool CConverterApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && !m_givenImage.isEmpty()) {
    auto* dialog = static_cast<CConverterDlg*>(watched);
    QTimer::singleShot(0, dialog, [dialog, image = m_givenImage] { dialog->OpenDiscImage(image); });
    m_givenImage.clear();
  }
  return QApplication::eventFilter(watched, event);
}
