// The dialog's runs: the request its controls make, the conversion it
// starts, the progress and the report it shows.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <cstdio>

#include "core/cd_drive.h"
#include "metadata/lookup_settings.h"
#include "core/rip_hooks.h"
#include "core/rip_run.h"
#include "settings/settings_store.h"
#include "ui/batch_queue_dlg.h"
#include "ui/converter_dlg.h"
#include "ui/disc_lookup_task.h"
#include "ui/ms_flex_grid.h"
#include "ui/track_details_text.h"
#include "verify/accuraterip_lookup.h"
#include "verify/ctdb_lookup.h"

namespace {

const QEvent::Type WM_CONVERT_PROGRESS = static_cast<QEvent::Type>(QEvent::User + 100);

// One progress report on its way from a worker thread to the dialog.
class ConvertProgressEvent : public QEvent {
 public:
  ConvertProgressEvent(int kind, int value) : QEvent(WM_CONVERT_PROGRESS), m_nKind(kind), m_nValue(value) {}
  int Kind() const { return m_nKind; }
  int Value() const { return m_nValue; }

 private:
  int m_nKind;
  int m_nValue;
};

// A running track's status cell: read so far, read and waiting for an
// encoder, or encoded so far. Empty for a track that is not running.
QString RunningStatusText(const TrackStatus& status) {
  if (status.state == TrackState::Encoding) return QStringLiteral("编码中 %1%").arg(status.percent);
  if (status.state != TrackState::Ripping) return {};
  if (status.percent < 100) return QStringLiteral("读取中 %1%").arg(status.percent);
  return QStringLiteral("等待编码");
}

// "失败：磁盘已满"; a failure without a known reason shows "失败" alone.
QString FailedStatusText(TrackFailure reason) {
  const QString failed = QStringLiteral("失败");
  if (reason == TrackFailure::None) return failed;
  return failed + QStringLiteral("：") + QString::fromUtf8(TrackFailureText(reason));
}

// The audio before track 1 has no row: the status line says what became of it.
QString HiddenTrackStatusText(const ConversionReport& report) {
  if (!report.hiddenTrackNotice.empty()) return QString::fromStdString(report.hiddenTrackNotice) + QStringLiteral("。");
  if (!report.hiddenTrack) return {};
  if (report.hiddenTrack->outcome.state == TrackState::Done) return QStringLiteral("隐藏音轨已保存。");
  return QStringLiteral("隐藏音轨") + FailedStatusText(report.hiddenTrack->outcome.reason) + QStringLiteral("。");
}

}  // namespace

void PostProgress(QObject* dialog, int kind, int value) {
  QCoreApplication::postEvent(dialog, new ConvertProgressEvent(kind, value));
}

void DialogRunListener::OnPhase(ConversionPhase phase) {
  auto* dialog = static_cast<CConverterDlg*>(m_dialog);
  QMetaObject::invokeMethod(dialog, [dialog, phase] { dialog->OnConversionPhase(phase); }, Qt::QueuedConnection);
}

void DialogRunListener::OnFinished(const ConversionReport& report) {
  auto* dialog = static_cast<CConverterDlg*>(m_dialog);
  QMetaObject::invokeMethod(dialog, [dialog, report] { dialog->OnConversionFinished(report); }, Qt::QueuedConnection);
}

std::array<CConverterDlg::FormatBox, 4> CConverterDlg::FormatBoxes() const {
  return {{{m_checkMp3, OutputFormat::Mp3, "mp3"},
           {m_checkFlac, OutputFormat::Flac, "flac"},
           {m_checkApe, OutputFormat::Ape, "ape"},
           {m_checkPhoneMp3, OutputFormat::PhoneMp3, "phone-mp3"}}};
}

void CConverterDlg::RestoreSettings() {
  const SettingsStore settings;
  m_editSavePath->setText(settings.SaveFolder());
  const QStringList formats = settings.Formats();
  for (const FormatBox& format : FormatBoxes()) {
    format.box->setChecked(formats.contains(QLatin1String(format.settingsName)));
  }
  m_checkLyrics->setChecked(settings.Lyrics());
  OnChooseJobs(settings.Jobs());
}

void CConverterDlg::StoreSettings(const std::vector<OutputFormat>& chosen) const {
  SettingsStore settings;
  settings.SetSaveFolder(m_editSavePath->text());
  QStringList formats;
  for (const OutputFormat format : chosen) {
    for (const FormatBox& box : FormatBoxes()) {
      if (box.format == format) formats << QLatin1String(box.settingsName);
    }
  }
  settings.SetFormats(formats);
  settings.SetLyrics(m_checkLyrics->isChecked());
  settings.SetJobs(m_nJobs);
  // A store that cannot be written has said so; the conversion goes on.
  settings.Save();
}

ConversionRequest CConverterDlg::DriveRequest(bool verifyOnly) const {
  ConversionRequest request;
  request.readSettings = RequestReadSettings(*m_pDrive, verifyOnly);
  request.verifyOnly = verifyOnly;
  request.lookUp = verifyOnly || m_actionAccurateRip->isChecked();
  request.accurateRipUrl = ConfiguredAccurateRipUrl();
  request.lookUpCtdb = verifyOnly || m_actionCtdb->isChecked();
  request.deEmphasis = m_actionDeEmphasis->isChecked();
  request.imageMode = m_actionImageMode->isChecked();
  request.ctdbUrl = ConfiguredCtdbUrl();
  request.tempFolderBase = TempFolderBase();
  return request;
}

std::vector<OutputFormat> CConverterDlg::TickedFormats() const {
  std::vector<OutputFormat> formats;
  for (const OutputFormatRow& row : m_formats) {
    for (const FormatBox& format : FormatBoxes()) {
      if (format.format == row.format && format.box->isChecked()) formats.push_back(row.format);
    }
  }
  return formats;
}

ConversionRequest CConverterDlg::ReadConversionRequest() const {
  ConversionRequest request = DriveRequest(false);
  // A WAV image is written whatever the boxes say: they choose no format for it.
  const bool wavImage = request.imageMode && m_actionImageAsWav->isChecked();
  request.formats = wavImage ? std::vector<OutputFormat>{OutputFormat::Wav} : TickedFormats();
  request.savePath = m_editSavePath->text().toStdString();
  request.albumName = m_editAlbum->text().toStdString();
  request.nameTemplate = SettingsStore().NameTemplate().toStdString();
  request.lyrics = m_checkLyrics->isChecked();
  request.lyricsServer = m_lyricsServer;
  request.jobs = m_nJobs;
  request.albumTags = TagsOfAlbum();
  request.coverFile = m_strCoverFile.toStdString();
  for (int row = 1; row <= m_nTrackCount; ++row) {
    request.tracks.push_back({m_grid->GetCellText(row, 1).toStdString(), m_grid->GetCellText(row, 2).toStdString()});
  }
  return request;
}

// The queue's first format is the first ticked here; its albums are
// looked up when the dialog looks its discs up.
BatchSettings CConverterDlg::QueueSettings() const {
  const ConversionRequest request = ReadConversionRequest();
  BatchSettings settings;
  if (!request.formats.empty()) settings.format = request.formats.front();
  settings.savePath = request.savePath;
  settings.threads = m_nJobs > 0 ? m_nJobs : AutomaticJobs();
  settings.tagMode = request.albumTags.mode;
  settings.lookUp = request.lookUp;
  settings.accurateRipUrl = request.accurateRipUrl;
  settings.lookUpCtdb = request.lookUpCtdb;
  settings.ctdbUrl = request.ctdbUrl;
  if (m_actionLookUpOnOpen->isChecked()) {
    settings.releaseLookup = LookupSettings::Configured();
    settings.releaseLookup->gnudbEmail = SettingsStore().GnuDbEmail().toStdString();
  }
  settings.tempFolderBase = request.tempFolderBase;
  return settings;
}

void CConverterDlg::OpenBatchQueue(const QStringList& paths) {
  std::vector<std::filesystem::path> dropped;
  for (const QString& path : paths) dropped.emplace_back(path.toStdString());
  auto* queue = new BatchQueueDlg(m_formats, QueueSettings(), dropped, this);
  queue->setAttribute(Qt::WA_DeleteOnClose);
  queue->show();
}

bool CConverterDlg::StartRun(ConversionRequest request) {
  m_conversion = std::make_unique<Conversion>(*m_pDrive, m_formats, std::move(request), m_listener);
  const std::string refusal = m_conversion->Start();
  if (!refusal.empty()) {
    m_conversion.reset();
    ShowMessage(QString::fromStdString(refusal));
    return false;
  }
  // The run takes the rows as they are: a lookup still going would change them.
  m_lookup.reset();
  m_failedTracks.clear();
  m_progress->setValue(0);
  EnableControlsForRun(true);
  return true;
}

void CConverterDlg::EnableControlsForRun(bool running) {
  m_btnStart->setEnabled(!running);
  m_bRunning = running;
  EnableDriveChoice(!running);
}

void CConverterDlg::OnStartConversion() {
  if (m_bRunning) return;
  const ConversionRequest request = ReadConversionRequest();
  if (StartRun(request)) StoreSettings(TickedFormats());
}

void CConverterDlg::OnConversionPhase(ConversionPhase phase) {
  if (phase == ConversionPhase::Tagging) SetStatus(QStringLiteral("正在写入标签……"));
  if (phase == ConversionPhase::Imaging) SetStatus(QStringLiteral("正在写入整轨映像……"));
}

void CConverterDlg::WaitForLyrics() {
  if (m_conversion) m_conversion->Wait();
}

// The bar shows the whole conversion, from the run's record rather than a
// report's value: reports come from several threads.
void CConverterDlg::OnConvertProgress(int kind, int value) {
  switch (kind) {
    case PROGRESS_TRACK_DONE:
      // A track an encoder failed stays failed when the worker reports it done.
      if (m_failedTracks.count(value) == 0) m_grid->SetCellText(value, kStatusColumn, QStringLiteral("完成"));
      break;
    case PROGRESS_TRACK_FAILED:
      m_failedTracks.insert(value);
      m_grid->SetCellText(value, kStatusColumn,
                          FailedStatusText(m_conversion ? m_conversion->GetTrackStatus(value).reason : TrackFailure::None));
      break;
    case PROGRESS_TRACK_SKIPPED:
      m_grid->SetCellText(value, kStatusColumn, QStringLiteral("跳过"));
      break;
    case PROGRESS_ALL_DONE:
    case PROGRESS_POSITION:
      break;
    default:
      return;
  }
  if (!m_conversion) return;
  ShowRunningTracks();
  m_progress->setValue(m_conversion->GetRunPercent());
}

void CConverterDlg::ShowRunningTracks() {
  for (int row = 1; row <= m_nTrackCount; ++row) {
    const QString text = RunningStatusText(m_conversion->GetTrackStatus(row));
    // A track that ended keeps the text of its own report.
    if (!text.isEmpty() && m_grid->GetCellText(row, kStatusColumn) != text) m_grid->SetCellText(row, kStatusColumn, text);
  }
}

// Reads the selected disc for its checksums alone, at offset 0 as an image
// ripped elsewhere needs, and shows each track's verdict. The database is
// asked whatever the lookup item says: that is what the user asked for.
void CConverterDlg::OnVerifyDisc() {
  if (m_bRunning || m_nTrackCount == 0) return;
  ResetStatuses();
  if (StartRun(DriveRequest(true))) SetStatus(QStringLiteral("正在校验……"));
}

void CConverterDlg::OnConversionFinished(const ConversionReport& report) {
  m_conversion.reset();
  ShowOutcomes(report);
  for (const ConversionReport::Track& track : report.tracks) {
    if (!track.failureText.empty()) std::fprintf(stderr, "velbrin: %s\n", track.failureText.c_str());
  }
  // A log that cannot be written fails no track.
  if (!report.logProblem.empty()) {
    qWarning("velbrin: the rip log %s was not written: %s", report.logPath.c_str(), report.logProblem.c_str());
  }
  // The disc's second proof follows the outcome when the database could say something.
  const QString discVerdict = report.discVerdict.kind != CtdbVerdict::Kind::NotChecked
                                  ? QStringLiteral(" ") + QString::fromStdString(CtdbVerdictText(report.discVerdict))
                                  : QString();
  if (report.verifyOnly) {
    SetStatus(QStringLiteral("校验完成！") + discVerdict);
  } else {
    const int failed = report.FailedCount();
    QString status = failed == 0 ? QStringLiteral("转换完成！") : QStringLiteral("转换完成！其中%1首曲目转换失败。").arg(failed);
    // A cover that could not be used or saved is only mentioned.
    if (!report.coverNotice.empty()) status += QString::fromStdString(report.coverNotice);
    status += HiddenTrackStatusText(report);
    SetStatus(status + discVerdict);
  }
  EnableControlsForRun(false);
}

// A track whose file failed after its progress said done shows why; a
// lookup that was turned off leaves the verdicts out. The tooltip tells the
// rest of what the run knows of the track.
void CConverterDlg::ShowOutcomes(const ConversionReport& report) {
  for (int track = 1; track <= m_nTrackCount && track <= static_cast<int>(report.tracks.size()); ++track) {
    const ConversionReport::Track& facts = report.tracks[static_cast<std::size_t>(track - 1)];
    if (facts.outcome.state == TrackState::Failed) {
      m_grid->SetCellText(track, kStatusColumn, FailedStatusText(facts.outcome.reason));
    }
    if (facts.preEmphasis) {
      m_grid->SetCellText(track, kStatusColumn,
                          m_grid->GetCellText(track, kStatusColumn) +
                              (facts.deEmphasized ? QStringLiteral(" · 已去加重") : QStringLiteral(" · 预加重")));
    }
    QString status = m_grid->GetCellText(track, kStatusColumn);
    if (report.lookedUp && m_pDrive->IsAudioTrack(track)) {
      status += QStringLiteral(" · ") + VerdictStatusText(facts.verdict);
      m_grid->SetCellText(track, kStatusColumn, status);
    }
    const QString details = TrackDetailsText(facts);
    if (!details.isEmpty()) m_grid->SetCellToolTip(track, kStatusColumn, status + QLatin1Char('\n') + details);
  }
}

bool CConverterDlg::event(QEvent* event) {
  if (event->type() == WM_CONVERT_PROGRESS) {
    const auto* report = static_cast<ConvertProgressEvent*>(event);
    OnConvertProgress(report->Kind(), report->Value());
    return true;
  }
  return QDialog::event(event);
}
