// The dialog's disc lookup: run in the background as a disc opens or by
// hand, its release chosen when it found several, and the grid's text
// turned between Traditional and Simplified script.
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include "conversion/conversion_log.h"
#include "core/cd_drive.h"
#include "core/track_placeholders.h"
#include "settings/settings_store.h"
#include "ui/converter_dlg.h"
#include "ui/disc_lookup_task.h"
#include "ui/ms_flex_grid.h"
#include "ui/release_chooser_dlg.h"

namespace {

// The conversions the menu offers, with their menu texts.
const std::pair<ScriptConversion, const char*> kScriptConversions[] = {
    {ScriptConversion::TraditionalToSimplified, "繁→简"},
    {ScriptConversion::SimplifiedToTraditional, "简→繁"},
    {ScriptConversion::SimplifiedToTaiwan, "简→繁（台湾）"},
    {ScriptConversion::SimplifiedToHongKong, "简→繁（香港）"},
};

// Legacy GnuDB text is read with the encoding the user chose for the disc.
LookupSettings DialogLookupSettings(const QString& textEncoding, bool refresh) {
  LookupSettings settings = LookupSettings::Configured();
  settings.gnudbEmail = SettingsStore().GnuDbEmail().toStdString();
  settings.textEncoding = textEncoding.toStdString();
  settings.refresh = refresh;
  return settings;
}

}  // namespace

void CConverterDlg::CreateLookupActions() {
  m_actionLookUpOnOpen = new QAction(QStringLiteral("打开光盘时查询专辑信息"), this);
  m_actionLookUpOnOpen->setObjectName(QStringLiteral("actionLookUpOnOpen"));
  m_actionLookUpOnOpen->setCheckable(true);
  m_actionLookUpOnOpen->setChecked(SettingsStore().LookUpOnOpen());
  connect(m_actionLookUpOnOpen, &QAction::toggled, this, [](bool lookUp) {
    SettingsStore settings;
    settings.SetLookUpOnOpen(lookUp);
    settings.Save();
  });
  addAction(m_actionLookUpOnOpen);
  auto* again = new QAction(QStringLiteral("重新查询专辑信息"), this);
  again->setObjectName(QStringLiteral("actionLookUpAgain"));
  connect(again, &QAction::triggered, this, [this] { StartLookup(true); });
  addAction(again);
}

void CConverterDlg::StartLookup(bool refresh) {
  if (m_bRunning || m_nTrackCount == 0) return;
  m_lookup = std::make_unique<DiscLookupTask>(DialogLookupSettings(m_strTextEncoding, refresh), OpenDiscToc(*m_pDrive));
  connect(m_lookup.get(), &DiscLookupTask::Finished, this, &CConverterDlg::OnLookupFinished);
  SetStatus(m_strDiscStatus + QStringLiteral("正在查询专辑信息……"));
}

// A release found alone fills only what the disc left empty; one the user
// picks among several replaces the disc's text. Typed text stays either way.
void CConverterDlg::OnLookupFinished(const DiscLookupResult& result) {
  // The task is still sending this: it goes once the signal has returned,
  // or with the dialog.
  DiscLookupTask* finished = m_lookup.release();
  finished->setParent(this);
  finished->deleteLater();
  SetStatus(m_strDiscStatus + QString::fromStdString(result.StatusText()));
  if (result.releases.size() == 1) return UseRelease(result.releases.front(), ReleaseFill::FillEmpty);
  if (result.releases.empty()) return;
  CReleaseChooserDlg chooser(result.releases, this);
  chooser.exec();
  if (const std::optional<std::size_t> chosen = chooser.Chosen()) {
    UseRelease(result.releases[*chosen], ReleaseFill::ReplaceAll);
  }
}

void CConverterDlg::UseRelease(const Release& release, ReleaseFill fill) {
  m_release = release;
  m_releaseFill = fill;
  ShowText(DisplayedText(), true);
}

void CConverterDlg::CreateScriptConversionMenu() {
  auto* menu = new QMenu(this);
  for (const auto& [conversion, text] : kScriptConversions) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QStringLiteral("script:") + QLatin1String(ScriptConversionName(conversion)));
    connect(action, &QAction::triggered, this, [this, conversion = conversion] { OnConvertScript(conversion); });
  }
  auto* entry = new QAction(QStringLiteral("繁简转换"), this);
  entry->setObjectName(QStringLiteral("actionScriptConversion"));
  entry->setMenu(menu);
  addAction(entry);
}

// Placeholders stay as they are: a conversion knows an untouched row by them.
void CConverterDlg::OnConvertScript(ScriptConversion conversion) {
  if (m_bRunning) return;
  const ChineseScriptConverter converter = ChineseScriptConverter::Open(conversion);
  if (!converter.IsOpen()) return ShowMessage(QString::fromStdString(converter.Problem()));
  const auto convert = [&converter](const QString& text) {
    return QString::fromStdString(converter.Convert(text.toStdString()));
  };
  for (int row = 1; row <= m_nTrackCount; ++row) {
    for (const auto& [col, placeholder] : {std::pair{1, PlaceholderTitle(row)}, std::pair{2, PlaceholderSinger()}}) {
      const QString text = m_grid->GetCellText(row, col);
      if (text.toStdString() == placeholder) continue;
      // Text the dialog filled stays the dialog's once converted.
      std::string& shown = ShownCellText(row, col);
      const QString converted = convert(text);
      if (text.toStdString() == shown) shown = converted.toStdString();
      m_grid->SetCellText(row, col, converted);
    }
  }
  const QString album = m_editAlbum->text();
  if (album == m_strShownAlbum) m_strShownAlbum = convert(album);
  m_editAlbum->setText(convert(album));
  m_discAlbumTags.performer = converter.Convert(m_discAlbumTags.performer);
  converter.ConvertDiscText(m_discText);
}
