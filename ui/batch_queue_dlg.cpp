/*
 * Shows the albums found by a library scan as grid rows and converts them in one batch on a worker
 * thread. The constructor scans and places the albums, a start checks the folder and creates the
 * BatchRun, and the listener posts progress to the window's thread, where the grid and m_running
 * are touched. m_batch doubles as the running flag: while it is set, starting, editing and closing
 * are refused. A run ends when the worker posts OnBatchFinished, which joins the thread and frees
 * the batch before the controls open again.
 */
#include "ui/batch_queue_dlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "batch/album_image_drive.h"
#include "batch/batch_summary.h"
#include "core/cd_drive.h"
#include "ui/album_text_dlg.h"
#include "ui/ms_flex_grid.h"
#include "ui/program_message.h"
#include "ui/ui_font.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAlbumColumn = 0;
constexpr int kArtistColumn = 1;
constexpr int kImageColumn = 2;
constexpr int kStateColumn = 3;
constexpr int kPercentPollMs = 250;

// The formats a batch writes, with the names the main dialog's boxes show.
const std::pair<OutputFormat, const char*> kFormatNames[] = {
    {OutputFormat::Mp3, "MP3"},
    {OutputFormat::Flac, "FLAC"},
    {OutputFormat::Ape, "APE"},
    {OutputFormat::PhoneMp3, "手机MP3"},
};

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QString OutcomeText(const AlbumOutcome& outcome) {
  QString text = Utf8(AlbumStateText(outcome.state));
  if (outcome.state == AlbumOutcome::State::Failed && !outcome.reasons.empty()) {
    text += QStringLiteral("：") + Utf8(ReasonsText(outcome));
  }
  return text;
}

// The sheet's album, else the image's name, as the album folder is named.
QString AlbumText(const AlbumJob& job) {
  return job.album.empty() ? Utf8(job.image.stem().string()) : Utf8(job.album);
}

}  // namespace

void QueueBatchListener::OnAlbumStarted(std::size_t album) {
  BatchQueueDlg* queue = m_queue;
  // The window is the context object, so Qt runs the lambda on its thread and drops the call if
  // the window is destroyed first.
  QMetaObject::invokeMethod(queue, [queue, album] { queue->OnAlbumStarted(album); }, Qt::QueuedConnection);
}

void QueueBatchListener::OnAlbumFinished(std::size_t album, const AlbumOutcome& outcome) {
  BatchQueueDlg* queue = m_queue;
  // The outcome is captured by copy, because the lambda runs after this call has returned and the
  // reference may be gone.
  QMetaObject::invokeMethod(queue, [queue, album, outcome] { queue->OnAlbumFinished(album, outcome); },
                            Qt::QueuedConnection);
}

// Members are initialised in the order the class declares them: m_settings has to stay ahead of
// m_scan and m_albums, which read it after the parameter has been moved from.
BatchQueueDlg::BatchQueueDlg(FormatTable formats, BatchSettings settings, const std::vector<fs::path>& dropped,
                             QWidget* parent)
    : QDialog(parent),
      m_formats(formats.begin(), formats.end()),
      m_settings(std::move(settings)),
      m_scan(ScanLibrary(dropped, m_settings.savePath)),
      m_albums(PlaceAlbums(m_scan.jobs, m_settings.savePath, m_settings.layout)),
      m_running(m_albums.size(), false) {
  setWindowTitle(QStringLiteral("批量转换"));
  setFont(DialogFont(10));
  auto* page = new QVBoxLayout(this);
  CreateChoiceControls(*page);
  CreateGrid(*page);
  CreateRunControls(*page);
  FillRows();
  resize(760, 420);
}

BatchQueueDlg::~BatchQueueDlg() {
  // Its albums and listener go with this window: the batch ends first.
  if (m_batch) m_batch->RequestStop();
  // Destroying a thread that is still joinable would terminate the program, and the worker uses
  // m_batch until Run returns. The finish call it posts meanwhile is dropped with the window.
  if (m_worker.joinable()) m_worker.join();
}

void BatchQueueDlg::CreateChoiceControls(QVBoxLayout& page) {
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(QStringLiteral("编码方式"), this));
  m_comboFormat = new QComboBox(this);
  m_comboFormat->setObjectName(QStringLiteral("comboFormat"));
  for (const auto& [format, name] : kFormatNames) {
    // The enum value travels as the item's data, and ChosenFormat casts it back. If no entry
    // matches the settings' format, the first one stays selected.
    m_comboFormat->addItem(QString::fromUtf8(name), static_cast<int>(format));
    if (format == m_settings.format) m_comboFormat->setCurrentIndex(m_comboFormat->count() - 1);
  }
  row->addWidget(m_comboFormat);
  row->addSpacing(12);
  row->addWidget(new QLabel(QStringLiteral("选择保存路径"), this));
  m_editSavePath = new QLineEdit(Utf8(m_settings.savePath), this);
  m_editSavePath->setObjectName(QStringLiteral("editSavePath"));
  row->addWidget(m_editSavePath, 1);
  m_btnBrowse = new QPushButton(QStringLiteral("浏览"), this);
  m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
  connect(m_btnBrowse, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("选择"), m_editSavePath->text());
    if (!folder.isEmpty()) m_editSavePath->setText(folder);
  });
  row->addWidget(m_btnBrowse);
  page.addLayout(row);
}

void BatchQueueDlg::CreateGrid(QVBoxLayout& page) {
  m_grid = new CMSFlexGrid(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  const char* const headers[] = {"专辑", "歌手", "映像文件", "状态"};
  for (int col = 0; col < 4; ++col) m_grid->SetCellText(0, col, QString::fromUtf8(headers[col]));
  m_grid->setColumnWidth(kAlbumColumn, 160);
  m_grid->setColumnWidth(kArtistColumn, 110);
  m_grid->setColumnWidth(kImageColumn, 260);
  m_grid->horizontalHeader()->setStretchLastSection(true);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The signal's row does not count the heading, so it is already the index into m_albums.
  connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OnEditAlbum(row); });
  page.addWidget(m_grid);
  page.addWidget(new QLabel(QStringLiteral("双击等待中的专辑可在开始前修改专辑名、艺术家和曲目信息。"), this));
}

void BatchQueueDlg::CreateRunControls(QVBoxLayout& page) {
  auto* row = new QHBoxLayout();
  m_btnStart = new QPushButton(QStringLiteral("开始转换"), this);
  m_btnStart->setObjectName(QStringLiteral("btnStart"));
  connect(m_btnStart, &QPushButton::clicked, this, &BatchQueueDlg::OnStart);
  row->addWidget(m_btnStart);
  m_btnStop = new QPushButton(QStringLiteral("停止"), this);
  m_btnStop->setObjectName(QStringLiteral("btnStop"));
  m_btnStop->setEnabled(false);
  connect(m_btnStop, &QPushButton::clicked, this, &BatchQueueDlg::OnStop);
  row->addWidget(m_btnStop);
  m_labelSummary = new QLabel(this);
  m_labelSummary->setObjectName(QStringLiteral("labelSummary"));
  m_labelSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(m_labelSummary, 1);
  page.addLayout(row);
  // Push buttons in a QDialog are auto-default, so Enter in the path field would press one of
  // them. This has to come after all the buttons are created, since findChildren sees the existing
  // ones.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
  m_percentTimer = new QTimer(this);
  m_percentTimer->setInterval(kPercentPollMs);
  connect(m_percentTimer, &QTimer::timeout, this, &BatchQueueDlg::OnShowPercents);
}

// One row per album, then one per problem, failed with its reason.
void BatchQueueDlg::FillRows() {
  m_grid->SetRows(static_cast<int>(m_albums.size() + m_scan.problems.size()) + 1);
  for (std::size_t i = 0; i < m_albums.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    m_grid->SetCellText(row, kAlbumColumn, AlbumText(m_albums[i].job));
    m_grid->SetCellText(row, kArtistColumn, Utf8(m_albums[i].job.performer));
    m_grid->SetCellText(row, kImageColumn, Utf8(m_albums[i].job.image.string()));
    SetState(i, QStringLiteral("等待"));
  }
  for (std::size_t i = 0; i < m_scan.problems.size(); ++i) {
    // Problems follow the albums: with 3 albums and 2 problems, the albums take rows 1 to 3 and
    // the problems rows 4 and 5.
    const int row = static_cast<int>(m_albums.size() + i) + 1;
    m_grid->SetCellText(row, kStateColumn, QStringLiteral("失败：") + Utf8(m_scan.problems[i]));
  }
  if (m_albums.empty()) m_labelSummary->setText(QStringLiteral("没有找到可以转换的专辑映像。"));
}

void BatchQueueDlg::SetState(std::size_t album, const QString& text) {
  m_grid->SetCellText(static_cast<int>(album) + 1, kStateColumn, text);
}

void BatchQueueDlg::ShowMessage(const QString& text) { ShowWarning(this, text); }

OutputFormat BatchQueueDlg::ChosenFormat() const {
  return static_cast<OutputFormat>(m_comboFormat->currentData().toInt());
}

bool BatchQueueDlg::PlaceInChosenFolder() {
  const std::string savePath = m_editSavePath->text().toStdString();
  std::error_code error;
  // With the error code given, a path that cannot be examined counts as no directory instead of
  // throwing.
  if (savePath.empty() || !fs::is_directory(savePath, error)) {
    ShowMessage(QStringLiteral("请选择一个已有的文件夹作为保存路径！"));
    return false;
  }
  // Places are worked out again at every start, because the folder or an album's name may have
  // changed since the last time. A clash leaves the new places in m_albums but the settings
  // untouched; the next start replaces the places.
  for (BatchAlbum& album : m_albums) album.place = PlaceOf(album.job, savePath, m_settings.layout);
  if (const std::vector<std::string> clashes = FolderClashes(m_albums); !clashes.empty()) {
    QString text = QStringLiteral("以下专辑会写入同一个文件夹，请先修改专辑名：");
    for (const std::string& clash : clashes) text += QLatin1Char('\n') + Utf8(clash);
    ShowMessage(text);
    return false;
  }
  m_settings.savePath = savePath;
  m_settings.format = ChosenFormat();
  return true;
}

void BatchQueueDlg::OnStart() {
  if (m_batch || !PlaceInChosenFolder()) return;
  // A later start converts the whole queue again, so the states left by the previous run are
  // reset.
  for (std::size_t i = 0; i < m_albums.size(); ++i) SetState(i, QStringLiteral("等待"));
  m_running.assign(m_albums.size(), false);
  m_labelSummary->clear();
  m_batch = std::make_unique<BatchRun>(m_formats, m_settings, m_albums, OpenAlbumImageDrive, m_listener);
  EnableControlsForRun(true);
  m_percentTimer->start();
  // The raw pointer stays valid because m_batch is reset after the worker has been joined. Run
  // blocks this thread until the batch ends, and its outcomes are then copied into the posted
  // call.
  m_worker = std::thread([this, batch = m_batch.get()] {
    const std::vector<AlbumOutcome> outcomes = batch->Run();
    QMetaObject::invokeMethod(this, [this, outcomes] { OnBatchFinished(outcomes); }, Qt::QueuedConnection);
  });
}

// The running albums stop; the rest are not started and end failed as stopped.
void BatchQueueDlg::OnStop() {
  if (!m_batch) return;
  m_batch->RequestStop();
  // m_batch stays set until OnBatchFinished arrives, so the window still counts as running while
  // the batch winds down.
  m_btnStop->setEnabled(false);
}

void BatchQueueDlg::OnShowPercents() {
  if (!m_batch) return;
  for (std::size_t i = 0; i < m_albums.size(); ++i) {
    if (m_running[i]) SetState(i, QStringLiteral("转换中 %1%").arg(m_batch->AlbumPercent(i)));
  }
}

void BatchQueueDlg::OnAlbumStarted(std::size_t album) {
  m_running[album] = true;
  SetState(album, QStringLiteral("转换中 0%"));
}

void BatchQueueDlg::OnAlbumFinished(std::size_t album, const AlbumOutcome& outcome) {
  // Clearing the flag keeps the next timer tick from writing a percentage over the outcome.
  m_running[album] = false;
  SetState(album, OutcomeText(outcome));
}

void BatchQueueDlg::OnBatchFinished(const std::vector<AlbumOutcome>& outcomes) {
  m_percentTimer->stop();
  // Posting this call is the worker's last step, so the join is short. It must come before the
  // reset, which frees the object the worker was running.
  if (m_worker.joinable()) m_worker.join();
  m_batch.reset();
  QString summary = Utf8(BatchCountsText(outcomes, m_scan.problems.size()));
  // A log that cannot be written is told; the albums are done all the same.
  const std::string problem = WriteBatchLog(m_settings.savePath, BatchSummaryText(m_albums, outcomes, m_scan.problems));
  if (!problem.empty()) {
    // Passing both texts to one arg call fills the markers in a single pass, so a "%2" inside the
    // path is not taken for a marker.
    summary += QStringLiteral("。%1 未能写入：%2").arg(Utf8(BatchLogPath(m_settings.savePath)), Utf8(problem));
  }
  m_labelSummary->setText(summary);
  EnableControlsForRun(false);
}

void BatchQueueDlg::OnEditAlbum(int row) {
  const auto album = static_cast<std::size_t>(row);
  // A negative row becomes a huge index and is refused, as are the problem rows, which lie past
  // the last album.
  if (m_batch || row < 0 || album >= m_albums.size()) return;
  BatchAlbum& chosen = m_albums[album];
  DiscMetadata text;
  if (chosen.editedText) {
    // A second edit starts from the first one's text, without opening the image again.
    text = *chosen.editedText;
  } else {
    const ConversionQueue::OpenedDrive opened = OpenAlbumImageDrive(chosen.job.image.string());
    if (!opened.drive) {
      ShowMessage(Utf8(opened.error));
      return;
    }
    text = opened.drive->GetDiscMetadata();
    // The editor makes one row per entry: a 10-track image with text for 8 tracks gets two empty
    // entries, and surplus entries are cut.
    text.tracks.resize(static_cast<std::size_t>(opened.drive->GetTrackCount()));
  }
  AlbumTextDlg editor(text, this);
  if (editor.exec() != QDialog::Accepted) return;
  chosen.editedText = editor.EditedText();
  // The job takes the new names too, because the grid row and PlaceOf work from the job. An
  // emptied title makes the row show the image's name again.
  chosen.job.album = chosen.editedText->albumTitle;
  chosen.job.performer = chosen.editedText->performer;
  m_grid->SetCellText(row + 1, kAlbumColumn, AlbumText(chosen.job));
  m_grid->SetCellText(row + 1, kArtistColumn, Utf8(chosen.job.performer));
}

void BatchQueueDlg::EnableControlsForRun(bool running) {
  m_btnStart->setEnabled(!running);
  m_btnStop->setEnabled(running);
  m_comboFormat->setEnabled(!running);
  m_editSavePath->setEnabled(!running);
  m_btnBrowse->setEnabled(!running);
}

void BatchQueueDlg::closeEvent(QCloseEvent* event) {
  if (m_batch) {
    event->ignore();
    ShowMessage(QStringLiteral("程序正在运行中！"));
    return;
  }
  QDialog::closeEvent(event);
}
