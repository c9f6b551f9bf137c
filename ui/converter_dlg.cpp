#include "ui/converter_dlg.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <filesystem>

#include "core/cd_drive.h"
#include "core/disc_text_prefill.h"
#include "core/drive_messages.h"
#include "core/rip_hooks.h"
#include "core/rip_worker.h"
#include "core/track_placeholders.h"
#include "cover/cover_choice.h"
#include "cover/cover_image_saver.h"
#include "lyrics/lyrics_batch.h"
#include "lyrics/lyrics_thread.h"
#include "settings/settings_store.h"
#include "ui/about_dlg.h"
#include "ui/app_icon.h"
#include "ui/link_label.h"
#include "ui/ms_flex_grid.h"
#include "ui/ui_font.h"
#include "verify/conversion_log.h"
#include "verify/rip_log.h"
#include "verify/rip_verification.h"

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

// Written on the dialog's thread, read by the workers.
std::atomic<CConverterDlg*> g_pConverterDlg{nullptr};

constexpr int kStatusColumn = 3;
// The menu offers at least this many encoders at once, and one per core.
constexpr int kFewestJobChoices = 4;
const char* const kWebAddress = VELBRIN_WEB_ADDRESS;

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

// The verdict as the status column shows it beside 完成 or 失败.
QString VerdictStatusText(const TrackVerdict& verdict) {
  switch (verdict.kind) {
    case TrackVerdict::Kind::Accurate: return QStringLiteral("准确 (%1)").arg(verdict.confidence);
    case TrackVerdict::Kind::NotAccurate: return QStringLiteral("不准确");
    case TrackVerdict::Kind::NotInDatabase: return QStringLiteral("数据库中没有");
    case TrackVerdict::Kind::NotChecked: break;
  }
  return QStringLiteral("未校验");
}

// Texts of a machine without a drive, where opening an image is the way in.
const char* const kOpenImageInvitation = "。可点击“映像...”打开专辑映像（CUE、APE、FLAC、WAV...），或把文件拖到此窗口";

// The encodings the user may read a disc's text in, with their menu texts.
const std::pair<const char*, const char*> kTextEncodings[] = {
    {"", "自动检测"},           {"GB18030", "简体中文 (GBK)"}, {"BIG5", "繁体中文 (Big5)"},
    {"UTF-8", "UTF-8"},         {"UTF-16LE", "UTF-16LE"},      {"UTF-16BE", "UTF-16BE"},
    {"SHIFT_JIS", "日文 (Shift-JIS)"}, {"EUC-KR", "韩文 (EUC-KR)"}, {"WINDOWS-1252", "西欧 (Windows-1252)"},
};

// The file a drag over the dialog carries, if it carries a local file.
QString DraggedFile(const QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return {};
  const QMimeData* data = static_cast<const QDropEvent*>(event)->mimeData();
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return {};
  const QString path = data->urls().first().toLocalFile();
  return QFileInfo(path).isFile() ? path : QString();
}

bool IsSwallowedKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// A text is never cut: where the font needs more room than the template
// gives, the control grows to the right.
void WidenToFitText(QWidget* widget) {
  const int needed = widget->sizeHint().width();
  if (widget->width() < needed) widget->resize(needed, widget->height());
}

// A drive is read securely at the offset stored for it (velbrin-rip
// --find-offset stores it), an image in a burst at 0.
void UseDriveReadSettings() {
  const CCdDrive& drive = CCdDrive::GetInstance();
  const std::optional<DriveIdentity> identity = drive.GetDriveIdentity();
  const std::optional<int> stored =
      identity ? SettingsStore().DriveOffset(QString::fromStdString(identity->Name())) : std::nullopt;
  SetRipReadSettings(DefaultReadSettings(drive, stored.value_or(0)));
}

}  // namespace

void PostProgress(int kind, int value) {
  CConverterDlg* dialog = g_pConverterDlg.load();
  if (dialog != nullptr) QCoreApplication::postEvent(dialog, new ConvertProgressEvent(kind, value));
}

CConverterDlg::CConverterDlg(FormatTable formats, LyricsServer lyricsServer, QWidget* parent)
    : QDialog(parent),
      m_formats(formats.begin(), formats.end()),
      m_lyricsServer(std::move(lyricsServer)),
      m_units(DialogFont(10)) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Velbrin工具"));
  setFont(DialogFont(10));
  setFixedSize(m_units.X(309), m_units.Y(357));
  setAcceptDrops(true);
  CreateControls();
  qApp->installEventFilter(this);
  g_pConverterDlg.store(this);
}

CConverterDlg::~CConverterDlg() {
  // The controls go before this object does; none may reach a handler then.
  qApp->removeEventFilter(this);
  // A lookup still running ends within its deadline.
  m_verification.reset();
  CConverterDlg* self = this;
  g_pConverterDlg.compare_exchange_strong(self, nullptr);
}

template <class Widget>
Widget* CConverterDlg::Place(Widget* widget, int x, int y, int width, int height) {
  widget->setGeometry(m_units.Rect(x, y, width, height));
  return widget;
}

// The controls in template order, which is also the tab order.
void CConverterDlg::CreateControls() {
  auto* welcome = Place(new QLabel(QStringLiteral("欢迎使用Velbrin工具"), this), 87, 9, 68, 8);
  welcome->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  WidenToFitText(welcome);
  Place(new QGroupBox(QStringLiteral("状态"), this), 4, 18, 305, 25);
  m_editStatus = Place(new QLineEdit(this), 16, 26, 282, 12);
  m_editStatus->setObjectName(QStringLiteral("editStatus"));
  m_editStatus->setReadOnly(true);
  m_editStatus->setFrame(false);
  // A read-only line shows on the dialog's own background.
  QPalette readOnly = m_editStatus->palette();
  readOnly.setBrush(QPalette::Base, readOnly.window());
  m_editStatus->setPalette(readOnly);
  CreateFormatBoxes();
  CreateDiscControls();
  CreateTrackControls();
}

void CConverterDlg::CreateFormatBoxes() {
  Place(new QGroupBox(QStringLiteral("编码方式"), this), 4, 49, 302, 33);
  const auto addBox = [this](const char* name, const QString& text, int x) {
    auto* box = Place(new QCheckBox(text, this), x, 63, 40, 14);
    box->setObjectName(QString::fromLatin1(name));
    WidenToFitText(box);
    return box;
  };
  m_checkMp3 = addBox("checkMp3", QStringLiteral("MP3"), 13);
  m_checkFlac = addBox("checkFlac", QStringLiteral("FLAC"), 54);
  m_checkApe = addBox("checkApe", QStringLiteral("APE"), 96);
  m_checkPhoneMp3 = addBox("checkPhoneMp3", QStringLiteral("手机MP3"), 137);
  m_checkWma = addBox("checkWma", QStringLiteral("WMA"), 180);
  m_checkWma->hide();
  m_checkWma->setEnabled(false);
  for (const FormatBox& format : FormatBoxes()) {
    connect(format.box, &QCheckBox::clicked, this, [this, box = format.box] { OnCheckFormat(box); });
  }
}

void CConverterDlg::CreateDiscControls() {
  Place(new QGroupBox(QStringLiteral("光盘信息"), this), 4, 84, 302, 51);
  WidenToFitText(Place(new QLabel(QStringLiteral("选择光驱"), this), 14, 98, 40, 13));
  WidenToFitText(Place(new QLabel(QStringLiteral("选择保存路径"), this), 9, 120, 46, 8));
  WidenToFitText(Place(new QLabel(QStringLiteral("输入专辑名称"), this), 152, 97, 46, 8));
  m_comboDrive = Place(new QComboBox(this), 66, 96, 47, 12);
  m_comboDrive->setObjectName(QStringLiteral("comboDrive"));
  connect(m_comboDrive, &QComboBox::activated, this, &CConverterDlg::OnSelchangeDrive);
  m_btnOpenImage = Place(new QPushButton(QStringLiteral("映像..."), this), 115, 96, 34, 12);
  m_btnOpenImage->setObjectName(QStringLiteral("btnOpenImage"));
  m_btnOpenImage->setToolTip(QStringLiteral("打开光盘映像或专辑映像..."));
  connect(m_btnOpenImage, &QPushButton::clicked, this, &CConverterDlg::OnOpenDiscImage);
  m_editSavePath = Place(new QLineEdit(this), 65, 119, 81, 12);
  m_editSavePath->setObjectName(QStringLiteral("editSavePath"));
  auto* browse = Place(new QPushButton(QStringLiteral("浏览"), this), 149, 119, 30, 12);
  browse->setObjectName(QStringLiteral("btnBrowse"));
  connect(browse, &QPushButton::clicked, this, &CConverterDlg::OnBrowse);
  m_editAlbum = Place(new QLineEdit(this), 200, 94, 90, 12);
  m_editAlbum->setObjectName(QStringLiteral("editAlbum"));
  m_checkLyrics = Place(new QCheckBox(QStringLiteral("同时下载歌词"), this), 200, 117, 77, 13);
  m_checkLyrics->setObjectName(QStringLiteral("checkLyrics"));
  WidenToFitText(m_checkLyrics);
}

void CConverterDlg::CreateTrackControls() {
  m_btnStart = Place(new QPushButton(QStringLiteral("开始转换"), this), 4, 339, 51, 14);
  m_btnStart->setObjectName(QStringLiteral("btnStart"));
  connect(m_btnStart, &QPushButton::clicked, this, &CConverterDlg::OnStartConversion);
  m_progress = Place(new QProgressBar(this), 57, 338, 243, 15);
  m_progress->setObjectName(QStringLiteral("progress"));
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  m_grid = Place(new CMSFlexGrid(this), 4, 136, 300, 200);
  m_grid->setObjectName(QStringLiteral("grid"));
  connect(m_grid, &CMSFlexGrid::Click, this, &CConverterDlg::OnClickGrid);
  connect(m_grid, &CMSFlexGrid::Scrolled, this, &CConverterDlg::OnScrollGrid);
  m_editCell = Place(new QLineEdit(this), 232, 7, 53, 12);
  m_editCell->setObjectName(QStringLiteral("editCell"));
  m_link = Place(new CLinkLabel(this), 166, 7, 58, 11);
  m_link->setObjectName(QStringLiteral("link"));
  m_link->setText(QString::fromUtf8(kWebAddress));
  WidenToFitText(m_link);
  connect(m_link, &CLinkLabel::clicked, this, &CConverterDlg::OnLinkClicked);
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
}

int CConverterDlg::DoModal() {
  OnInitDialog();
  return exec();
}

void CConverterDlg::OnInitDialog() {
  // Window managers own the system menu: the about entry lives in the
  // dialog's context menu and on F1.
  auto* about = new QAction(QStringLiteral("关于 Velbrin(&A)..."), this);
  about->setObjectName(QStringLiteral("actionAbout"));
  about->setShortcut(Qt::Key_F1);
  connect(about, &QAction::triggered, this, &CConverterDlg::OnAbout);
  addAction(about);
  CreateTextEncodingMenu();
  CreateJobsMenu();
  CreateVerificationActions();
  CreateTagModeAction();
  CreateCoverAction();
  setContextMenuPolicy(Qt::ActionsContextMenu);
  setWindowIcon(AppIcon());

  m_link->SetTextColor(QColor(255, 0, 0));
  m_link->SetUnderline(true, QColor(0, 0, 255));
  m_link->SetHoverUnderline(true);

  m_nEditRow = -1;
  m_nEditCol = -1;
  m_editCell->hide();
  RestoreSettings();
  m_nTrackCount = 0;
  SetStatus(QStringLiteral("正在检查系统中的光驱..."));
  m_pDrive = &CCdDrive::GetInstance();
  m_bRunning = false;

  const std::vector<std::string> drives = m_pDrive->EnumCdDrives();
  // Without a drive the user is told in the status line, not stopped by a
  // box: opening an image is the common way in now.
  if (drives.empty()) {
    SetStatus(QString::fromUtf8(kNoDriveMessage) + QString::fromUtf8(kOpenImageInvitation));
    m_btnStart->setEnabled(false);
  } else {
    for (const std::string& drive : drives) {
      const QString device = QString::fromStdString(drive);
      m_comboDrive->setCurrentIndex(AddDriveEntry(device, device));
      OpenSelectedDrive();
    }
  }
  RipHooks.OnProgress = PostProgress;
  OpenDiscImage(m_strStartupImage);
}

void CConverterDlg::CreateTextEncodingMenu() {
  auto* menu = new QMenu(this);
  m_textEncodings = new QActionGroup(this);
  for (const auto& [encoding, text] : kTextEncodings) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QStringLiteral("encoding:") + QLatin1String(encoding));
    action->setCheckable(true);
    action->setChecked(*encoding == '\0');
    m_textEncodings->addAction(action);
    connect(action, &QAction::triggered, this, [this, encoding = QString::fromLatin1(encoding)] {
      OnChooseTextEncoding(encoding);
    });
  }
  auto* entry = new QAction(QStringLiteral("文本编码"), this);
  entry->setObjectName(QStringLiteral("actionTextEncoding"));
  entry->setMenu(menu);
  addAction(entry);
}

void CConverterDlg::CreateJobsMenu() {
  auto* menu = new QMenu(this);
  m_jobChoices = new QActionGroup(this);
  const int cores = AutomaticJobs();
  for (int jobs = 0; jobs <= std::max(cores, kFewestJobChoices); ++jobs) {
    const QString text = jobs == 0 ? QStringLiteral("自动（每个处理器核心一首，%1首）").arg(cores)
                                   : QStringLiteral("%1首").arg(jobs);
    QAction* action = menu->addAction(text);
    action->setObjectName(QStringLiteral("jobs:%1").arg(jobs));
    action->setCheckable(true);
    m_jobChoices->addAction(action);
    connect(action, &QAction::triggered, this, [this, jobs] { OnChooseJobs(jobs); });
  }
  auto* entry = new QAction(QStringLiteral("同时编码曲目数"), this);
  entry->setObjectName(QStringLiteral("actionJobs"));
  entry->setMenu(menu);
  addAction(entry);
}

// A number the menu does not offer (set in the file by hand) still counts.
void CConverterDlg::OnChooseJobs(int jobs) {
  m_nJobs = jobs;
  for (QAction* action : m_jobChoices->actions()) {
    action->setChecked(action->objectName() == QStringLiteral("jobs:%1").arg(jobs));
  }
}

void CConverterDlg::CreateTagModeAction() {
  m_actionId3v1Only = new QAction(QStringLiteral("只写ID3v1标签（旧播放器）"), this);
  m_actionId3v1Only->setObjectName(QStringLiteral("actionId3v1Only"));
  m_actionId3v1Only->setCheckable(true);
  m_actionId3v1Only->setChecked(SettingsStore().Id3v1TagsOnly());
  connect(m_actionId3v1Only, &QAction::toggled, this, &CConverterDlg::OnToggleId3v1Only);
  addAction(m_actionId3v1Only);
}

void CConverterDlg::OnToggleId3v1Only(bool only) {
  SettingsStore settings;
  settings.SetId3v1TagsOnly(only);
  settings.Save();
}

AlbumTags CConverterDlg::TagsOfAlbum() const {
  AlbumTags tags = m_discAlbumTags;
  tags.mode = m_actionId3v1Only->isChecked() ? TagMode::Id3v1Only : TagMode::Full;
  return tags;
}

void CConverterDlg::CreateCoverAction() {
  auto* action = new QAction(QStringLiteral("选择封面图片…"), this);
  action->setObjectName(QStringLiteral("actionChooseCover"));
  connect(action, &QAction::triggered, this, &CConverterDlg::OnChooseCover);
  addAction(action);
}

// The picture is checked as it is chosen, so a bad one is refused before any
// conversion counts on it.
void CConverterDlg::OnChooseCover() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("选择封面图片"), QFileInfo(SelectedDevice()).absolutePath(),
                                   QStringLiteral("图片 (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG);;所有文件 (*)"));
  if (path.isEmpty()) return;
  const LoadedCoverImage loaded = LoadCoverImage(path.toStdString());
  if (!loaded.error.empty()) return ShowMessage(QString::fromStdString(loaded.error));
  m_strCoverFile = path;
  SetStatus(QStringLiteral("封面图片：%1").arg(QFileInfo(path).fileName()));
}

// Read as the conversion starts, before the tracks need it: the chosen
// picture, else one found beside the image. What went wrong with it is told
// when the conversion ends.
void CConverterDlg::PrepareCover(const ConversionInput& input) {
  m_cover = ChooseCoverImage(m_strCoverFile.toStdString(), SelectedDevice().toStdString());
  m_strCoverFolder = (std::filesystem::path(input.savePath) / input.albumName).string();
}

// Once, when the rip has ended. A picture that cannot be used or saved costs
// no track: the status line only mentions it.
void CConverterDlg::SaveCover() {
  std::string notice = m_cover.error;
  if (m_cover.image) {
    if (std::string error = SaveCoverImage(*m_cover.image, m_strCoverFolder); !error.empty()) notice = std::move(error);
  }
  m_cover = {};
  if (!notice.empty()) SetStatus(m_editStatus->text() + QStringLiteral(" ") + QString::fromStdString(notice));
}

void CConverterDlg::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, this);
  box.exec();
}

void CConverterDlg::SetStatus(const QString& text) { m_editStatus->setText(text); }

// The list is sorted by what it shows; a device that is there already is not
// added twice. Each entry keeps its whole path, shown as its tooltip.
int CConverterDlg::AddDriveEntry(const QString& device, const QString& label) {
  const int existing = m_comboDrive->findData(device);
  if (existing >= 0) return existing;
  int index = 0;
  while (index < m_comboDrive->count() && m_comboDrive->itemText(index) < label) ++index;
  m_comboDrive->insertItem(index, label, device);
  m_comboDrive->setItemData(index, device, Qt::ToolTipRole);
  return index;
}

QString CConverterDlg::SelectedDevice() const { return m_comboDrive->currentData().toString(); }

void CConverterDlg::EnableDriveChoice(bool enable) {
  m_comboDrive->setEnabled(enable);
  m_btnOpenImage->setEnabled(enable);
}

void CConverterDlg::OnSelchangeDrive() {
  // Picking the drive that is open again keeps the typed titles and singers;
  // a drive that showed no disc is read again, as a disc may have gone in.
  const bool sameDrive = SelectedDevice().toStdString() == m_pDrive->GetDeviceName();
  if (sameDrive && m_nTrackCount > 0) return;
  OpenSelectedDrive();
}

void CConverterDlg::OpenSelectedDrive() {
  // The rip worker reads the open drive: no reopening while it runs.
  if (m_bRunning) return;
  m_comboDrive->setToolTip(SelectedDevice());
  int n = 0;
  m_pDrive->Open(SelectedDevice().toStdString(), n);
  m_grid->Clear();
  // A cover chosen for another disc is not this one's.
  m_strCoverFile.clear();
  if (n == 0) {
    m_nTrackCount = 0;
    const std::string why = m_pDrive->GetOpenError();
    SetStatus(QString::fromStdString(why.empty() ? std::string(kNoDiscMessage) : why));
    return;
  }
  m_nTrackCount = n;
  FillTrackGrid(n);
  // Each disc's text is read in its own detected encoding first.
  m_strTextEncoding.clear();
  m_textEncodings->actions().first()->setChecked(true);
  ShowDiscText();
}

void CConverterDlg::ShowDiscText() {
  const DiscMetadata text = m_pDrive->GetDiscMetadata(m_strTextEncoding.toStdString());
  m_discAlbumTags = PrefilledAlbumTags(text);
  const std::vector<ConversionInput::Track> rows = PrefilledTracks(text, m_nTrackCount);
  for (int row = 1; row <= m_nTrackCount; ++row) {
    m_grid->SetCellText(row, 1, QString::fromStdString(rows[static_cast<std::size_t>(row - 1)].title));
    m_grid->SetCellText(row, 2, QString::fromStdString(rows[static_cast<std::size_t>(row - 1)].singer));
  }
  if (!text.albumTitle.empty()) m_editAlbum->setText(QString::fromStdString(PrefilledAlbumName(text)));
  const QFileInfo image(SelectedDevice());
  QString status = image.isFile() ? QStringLiteral("已打开映像 %1.").arg(image.fileName()) : QStringLiteral("光驱准备就绪.");
  if (!text.textEncoding.empty()) status += QStringLiteral(" 文本编码：%1").arg(QString::fromStdString(text.textEncoding));
  for (const std::string& notice : text.notices) status += QStringLiteral(" ") + QString::fromStdString(notice);
  SetStatus(status);
}

void CConverterDlg::OnChooseTextEncoding(const QString& encoding) {
  if (m_bRunning || m_nTrackCount == 0) return;
  m_strTextEncoding = encoding;
  ShowDiscText();
}

void CConverterDlg::OpenDiscImage(const QString& path) {
  if (m_bRunning || path.isEmpty()) return;
  const QFileInfo file(path);
  m_comboDrive->setCurrentIndex(AddDriveEntry(path, file.isFile() ? file.fileName() : path));
  OpenSelectedDrive();
  m_btnStart->setEnabled(true);
}

void CConverterDlg::OnOpenDiscImage() {
  OpenDiscImage(QFileDialog::getOpenFileName(this, QStringLiteral("打开光盘映像"), QString(),
                                             QStringLiteral("光盘映像 (*.cue *.ape *.flac *.wav *.wv *.tta *.toc *.nrg)")));
}

void CConverterDlg::FillTrackGrid(int n) {
  m_grid->SetRows(n + 1);
  m_grid->SetRowHeight(0, m_grid->GetRowHeight(0) + 20);
  const QString headers[] = {QStringLiteral("曲目"), QStringLiteral("输入歌曲名"), QStringLiteral("输入歌手名"),
                             QStringLiteral("状态")};
  const int widths[] = {1000, 2800, 2820, 900};
  for (int col = 0; col < 4; ++col) {
    m_grid->SetCellText(0, col, headers[col]);
    m_grid->SetColWidth(col, widths[col]);
  }
  for (int i = 1; i <= n; ++i) {
    m_grid->SetRowHeight(i, m_grid->GetRowHeight(i) + 20);
    m_grid->SetCellText(i, 0, QStringLiteral("曲目%1").arg(i));
    m_grid->SetCellText(i, 1, QString::fromStdString(PlaceholderTitle(i)));
    m_grid->SetCellText(i, 2, QString::fromStdString(PlaceholderSinger()));
    m_grid->SetCellText(i, kStatusColumn, QStringLiteral("未完成"));
  }
}

std::array<CConverterDlg::FormatBox, 4> CConverterDlg::FormatBoxes() const {
  return {{{m_checkMp3, OutputFormat::Mp3, "mp3"},
           {m_checkFlac, OutputFormat::Flac, "flac"},
           {m_checkApe, OutputFormat::Ape, "ape"},
           {m_checkPhoneMp3, OutputFormat::PhoneMp3, "phone-mp3"}}};
}

void CConverterDlg::OnCheckFormat(QCheckBox* box) {
  if (!box->isChecked()) return;
  for (const FormatBox& other : FormatBoxes()) {
    if (other.box != box) other.box->setChecked(false);
  }
}

void CConverterDlg::RestoreSettings() {
  const SettingsStore settings;
  m_editSavePath->setText(settings.SaveFolder());
  for (const FormatBox& format : FormatBoxes()) {
    format.box->setChecked(settings.Format() == QLatin1String(format.settingsName));
  }
  m_checkLyrics->setChecked(settings.Lyrics());
  OnChooseJobs(settings.Jobs());
}

void CConverterDlg::StoreSettings(OutputFormat chosen) const {
  SettingsStore settings;
  settings.SetSaveFolder(m_editSavePath->text());
  for (const FormatBox& format : FormatBoxes()) {
    if (format.format == chosen) settings.SetFormat(QLatin1String(format.settingsName));
  }
  settings.SetLyrics(m_checkLyrics->isChecked());
  settings.SetJobs(m_nJobs);
  // A store that cannot be written has said so; the conversion goes on.
  settings.Save();
}

void CConverterDlg::OnBrowse() {
  m_editSavePath->setText(QFileDialog::getExistingDirectory(this, QStringLiteral("选择")));
}

ConversionInput CConverterDlg::ReadConversionInput() const {
  ConversionInput input;
  input.mp3Checked = m_checkMp3->isChecked();
  input.flacChecked = m_checkFlac->isChecked();
  input.apeChecked = m_checkApe->isChecked();
  input.phoneMp3Checked = m_checkPhoneMp3->isChecked();
  input.savePath = m_editSavePath->text().toStdString();
  input.albumName = m_editAlbum->text().toStdString();
  input.lyricsChecked = m_checkLyrics->isChecked();
  input.jobs = m_nJobs;
  input.albumTags = TagsOfAlbum();
  input.trackCount = m_nTrackCount;
  if (m_nTrackCount == 0) input.noTracksReason = m_pDrive->GetOpenError();
  for (int row = 1; row <= m_nTrackCount; ++row) {
    input.tracks.push_back({m_grid->GetCellText(row, 1).toStdString(), m_grid->GetCellText(row, 2).toStdString()});
  }
  return input;
}

void CConverterDlg::OnStartConversion() {
  UseDriveReadSettings();
  ConversionInput input = ReadConversionInput();
  PrepareCover(input);
  input.albumTags.cover = m_cover.image;
  BeginVerification(m_actionAccurateRip->isChecked(), m_tagging.Begin(input.albumTags.mode, input.jobs));
  StartResult result = StartConversion(input, m_formats);
  if (!result.started) {
    SetRipObservers({});
    m_verification.reset();
    m_cover = {};
    ShowMessage(QString::fromStdString(result.message));
    return;
  }
  m_bVerifyOnly = false;
  m_strLogPath = RipLogPath(input.savePath, input.albumName);
  m_trackFiles.clear();
  for (int track = 1; track <= m_nTrackCount; ++track) {
    m_trackFiles.push_back(result.job != nullptr ? result.job->GetPath(track) : std::string());
  }
  m_verification->StartLookup();
  StoreSettings(result.format);
  m_failedTracks.clear();
  m_progress->setValue(0);
  m_btnStart->setEnabled(false);
  m_bRunning = true;
  EnableDriveChoice(false);
  // The downloads report nothing to the dialog.
  std::shared_ptr<LyricsBatch> downloads = result.lyrics ? StartLyricsDownloads(result.lyrics, m_lyricsServer) : nullptr;
  if (downloads) m_lyricsBatches.push_back(downloads);
  m_tagging.SetRun(result.job, std::move(result.lyrics), std::move(downloads));
}

bool CConverterDlg::StartFinalTagPass() {
  const bool started = m_tagging.Finish([this](std::vector<int> failedTracks) {
    QMetaObject::invokeMethod(this, [this, failedTracks] { OnFinalTagPassDone(failedTracks); }, Qt::QueuedConnection);
  });
  if (started) SetStatus(QStringLiteral("正在写入标签..."));
  return started;
}

void CConverterDlg::OnFinalTagPassDone(const std::vector<int>& failedTracks) {
  for (const int track : failedTracks) {
    m_failedTracks.insert(track);
    m_grid->SetCellText(track, kStatusColumn, FailedStatusText(GetTrackStatus(track).reason));
  }
  EndRip();
}

// The rip's files are final; the run ends when the lookup has too.
void CConverterDlg::EndRip() {
  m_bRipEnded = true;
  FinishRunWhenVerified();
}

void CConverterDlg::WaitForLyrics() {
  for (const std::shared_ptr<LyricsBatch>& batch : m_lyricsBatches) batch->Wait();
  m_lyricsBatches.clear();
}

// The bar shows the whole conversion, from the worker's record rather than
// a report's value: reports come from several threads, and an adapter's
// own position reports measure something else.
void CConverterDlg::OnConvertProgress(int kind, int value) {
  switch (kind) {
    case PROGRESS_TRACK_DONE:
      // A track an encoder failed stays failed when the worker reports it done.
      if (m_failedTracks.count(value) == 0) m_grid->SetCellText(value, kStatusColumn, QStringLiteral("完成"));
      break;
    case PROGRESS_TRACK_FAILED:
      m_failedTracks.insert(value);
      m_grid->SetCellText(value, kStatusColumn, FailedStatusText(GetTrackStatus(value).reason));
      break;
    case PROGRESS_TRACK_SKIPPED:
      m_grid->SetCellText(value, kStatusColumn, QStringLiteral("跳过"));
      break;
    case PROGRESS_ALL_DONE:
      SetRipObservers({});
      // A verification writes no files, so it has no tags to finish.
      if (m_bVerifyOnly || !StartFinalTagPass()) EndRip();
      break;
    case PROGRESS_POSITION:
      break;
    default:
      return;
  }
  ShowRunningTracks();
  m_progress->setValue(GetRunPercent());
}

void CConverterDlg::ShowRunningTracks() {
  for (int row = 1; row <= m_nTrackCount; ++row) {
    const QString text = RunningStatusText(GetTrackStatus(row));
    // A track that ended keeps the text of its own report.
    if (!text.isEmpty() && m_grid->GetCellText(row, kStatusColumn) != text) m_grid->SetCellText(row, kStatusColumn, text);
  }
}

void CConverterDlg::CreateVerificationActions() {
  m_actionAccurateRip = new QAction(QStringLiteral("AccurateRip 校验"), this);
  m_actionAccurateRip->setObjectName(QStringLiteral("actionAccurateRip"));
  m_actionAccurateRip->setCheckable(true);
  m_actionAccurateRip->setChecked(SettingsStore().AccurateRip());
  connect(m_actionAccurateRip, &QAction::toggled, this, [](bool lookUp) {
    SettingsStore settings;
    settings.SetAccurateRip(lookUp);
    settings.Save();
  });
  addAction(m_actionAccurateRip);
  auto* verify = new QAction(QStringLiteral("校验光盘/映像 (AccurateRip)..."), this);
  verify->setObjectName(QStringLiteral("actionVerifyDisc"));
  connect(verify, &QAction::triggered, this, &CConverterDlg::OnVerifyDisc);
  addAction(verify);
}

void CConverterDlg::BeginVerification(bool lookUp, const std::vector<TrackAudioObserver*>& alsoObserving) {
  RipVerification::Options options;
  options.lookUp = lookUp;
  options.baseUrl = ConfiguredAccurateRipUrl();
  // The lookup's thread only posts: the dialog finishes on its own thread.
  options.onLookupEnded = [this] {
    QMetaObject::invokeMethod(this, [this] { FinishRunWhenVerified(); }, Qt::QueuedConnection);
  };
  m_verification.reset();
  m_verification = std::make_unique<RipVerification>(OpenDiscToc(), std::move(options));
  m_bRipEnded = false;
  std::vector<TrackAudioObserver*> observers = m_verification->Observers();
  observers.insert(observers.end(), alsoObserving.begin(), alsoObserving.end());
  SetRipObservers(std::move(observers));
}

// Reads the selected disc for its checksums alone, at offset 0 as an image
// ripped elsewhere needs, and shows each track's verdict. The database is
// asked whatever the lookup item says: that is what the user asked for.
void CConverterDlg::OnVerifyDisc() {
  if (m_bRunning || m_nTrackCount == 0) return;
  BeginVerification(true);
  ClearFormatHooks();
  m_bVerifyOnly = true;
  m_failedTracks.clear();
  m_btnStart->setEnabled(false);
  m_bRunning = true;
  EnableDriveChoice(false);
  for (int row = 1; row <= m_nTrackCount; ++row) m_grid->SetCellText(row, kStatusColumn, QStringLiteral("未完成"));
  SetStatus(QStringLiteral("正在校验..."));
  StartRip();
  m_verification->StartLookup();
}

void CConverterDlg::FinishRunWhenVerified() {
  if (!m_bRipEnded || (m_verification && !m_verification->LookupEnded())) return;
  // The lookup's report and the rip's last one may come in either order.
  m_bRipEnded = false;
  if (m_verification) {
    ShowVerdicts();
    if (!m_bVerifyOnly) WriteRipLogOfRun();
  }
  if (m_bVerifyOnly) {
    SetStatus(QStringLiteral("校验完成!"));
  } else {
    SetStatus(m_failedTracks.empty() ? QStringLiteral("转换完成!")
                                     : QStringLiteral("转换完成! 其中%1首曲目转换失败").arg(m_failedTracks.size()));
    SaveCover();
  }
  m_btnStart->setEnabled(true);
  m_bRunning = false;
  EnableDriveChoice(true);
}

// A lookup that was turned off leaves the column as it was.
void CConverterDlg::ShowVerdicts() {
  if (m_verification->Lookup().failure == LookupFailure::Off) return;
  const std::vector<TrackVerdict> verdicts = m_verification->Verdicts();
  for (int track = 1; track <= m_nTrackCount && track <= static_cast<int>(verdicts.size()); ++track) {
    if (!m_pDrive->IsAudioTrack(track)) continue;
    const QString status = m_grid->GetCellText(track, kStatusColumn);
    m_grid->SetCellText(track, kStatusColumn,
                        status + QStringLiteral(" · ") + VerdictStatusText(verdicts[static_cast<std::size_t>(track - 1)]));
  }
}

// A log that cannot be written is reported on standard error; it fails no
// track.
void CConverterDlg::WriteRipLogOfRun() {
  std::vector<TrackStatus> outcomes;
  for (int track = 1; track <= m_nTrackCount; ++track) outcomes.push_back(GetTrackStatus(track));
  const std::string problem =
      m_strLogPath.empty()
          ? std::string("its path is too long")
          : WriteRipLog(m_strLogPath,
                        FormatRipLog(ConversionLogFacts(*m_verification, m_trackFiles, outcomes, RunReadFacts())));
  if (!problem.empty()) {
    qWarning("velbrin: the rip log %s was not written: %s", m_strLogPath.c_str(), problem.c_str());
  }
}

void CConverterDlg::OnClickGrid() {
  const int row = m_grid->GetRow();
  const int col = m_grid->GetCol();
  if (row < 1 || row > m_nTrackCount || (col != 1 && col != 2)) return;
  // The grid would scroll a cell it shows only in part into view a moment
  // after the click; it scrolls now, so the editor is placed where the cell stays.
  m_grid->ScrollToCell(row, col);
  m_nEditRow = row;
  m_nEditCol = col;
  m_editCell->show();
  m_editCell->raise();
  m_editCell->clear();
  PlaceCellEditor();
  m_editCell->setFocus(Qt::MouseFocusReason);
  m_editCell->end(false);
}

void CConverterDlg::PlaceCellEditor() {
  m_grid->SetRow(m_nEditRow);
  m_grid->SetCol(m_nEditCol);
  const QRect grid = m_grid->geometry();
  const int dpiX = logicalDpiX();
  const int dpiY = logicalDpiY();
  // Inside the grid's 1-pixel frame, then 3 pixels up and left and one taller
  // so that the editor's own frame covers the cell's grid lines and the text
  // sits where the cell's text does.
  const int left = grid.left() + 1 + m_grid->GetCellLeft() * dpiX / 1440 - 3;
  const int top = grid.top() + 1 + m_grid->GetCellTop() * dpiY / 1440 - 3;
  const int width = m_grid->GetCellWidth() * dpiX / 1440;
  const int height = m_grid->GetCellHeight() * dpiY / 1440 + 1;
  m_editCell->setGeometry(left, top, width, height);
}

// The editor follows its cell as the grid scrolls (wheel, scroll bars, keys);
// once the cell is no longer wholly in view the edit is committed, so text
// never goes to a row other than the one it was typed over.
void CConverterDlg::OnScrollGrid() {
  if (m_nEditRow == -1 || m_nEditCol == -1) return;
  if (m_grid->IsCellVisible(m_nEditRow, m_nEditCol)) {
    PlaceCellEditor();
  } else {
    OnKillfocusCellEdit();
  }
}

void CConverterDlg::OnKillfocusCellEdit() {
  if (m_nEditRow == -1 || m_nEditCol == -1) return;
  const QString text = m_editCell->text();
  if (!text.isEmpty()) m_grid->SetCellText(m_nEditRow, m_nEditCol, text);
  m_nEditRow = -1;
  m_nEditCol = -1;
  m_editCell->hide();
}

void CConverterDlg::OnLinkClicked() { QDesktopServices::openUrl(QUrl(QString::fromUtf8(kWebAddress))); }

void CConverterDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

bool CConverterDlg::event(QEvent* event) {
  if (event->type() == WM_CONVERT_PROGRESS) {
    const auto* report = static_cast<ConvertProgressEvent*>(event);
    OnConvertProgress(report->Kind(), report->Value());
    return true;
  }
  return QDialog::event(event);
}

// Sees every event of the application before its receiver does.
bool CConverterDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_editCell && event->type() == QEvent::FocusOut) OnKillfocusCellEdit();
  const auto* widget = qobject_cast<QWidget*>(watched);
  // A file dragged anywhere over the dialog opens as an image, even over a
  // text field that would take its name as text.
  if (const QString file = DraggedFile(event); widget != nullptr && widget->window() == this && !file.isEmpty()) {
    static_cast<QDropEvent*>(event)->acceptProposedAction();
    if (event->type() == QEvent::Drop) OpenDiscImage(file);
    return true;
  }
  // Enter and Esc do nothing anywhere in this window; other windows (the
  // about box, message boxes) keep their ordinary keys.
  if (widget != nullptr && widget->window() == this && IsSwallowedKey(event)) return true;
  return QDialog::eventFilter(watched, event);
}

void CConverterDlg::closeEvent(QCloseEvent* event) {
  if (m_bRunning) {
    event->ignore();
    ShowMessage(QStringLiteral("程序正在运行中!"));
    return;
  }
  QDialog::closeEvent(event);
}
