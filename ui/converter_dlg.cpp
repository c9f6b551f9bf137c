/*
 * Builds the main window, fills its menus and sifts the application's events for it. The
 * constructor makes the controls and DoModal then runs OnInitDialog, which adds the menu actions,
 * restores the settings and opens the drives before the window appears. Window actions serve both
 * the right-click menu and the options button, so an entry is added once with addAction. Positions
 * are given in dialog units and turned into pixels by m_units, which is built from the same font
 * as the window. Switches in the menu go to the settings as they are toggled, and m_nEditRow and
 * m_nEditCol say which grid cell is being edited, -1 meaning none.
 */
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
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdio>

#include "core/cd_drive.h"
#include "core/disc_text_prefill.h"
#include "core/drive_messages.h"
#include "core/file_name_template.h"
#include "core/rip_hooks.h"
#include "core/rip_run.h"
#include "core/track_placeholders.h"
#include "cover/cover_image_loader.h"
#include "settings/settings_store.h"
#include "ui/about_dlg.h"
#include "ui/app_icon.h"
#include "ui/disc_lookup_task.h"
#include "ui/grid_column_fitter.h"
#include "ui/link_label.h"
#include "ui/ms_flex_grid.h"
#include "ui/program_message.h"
#include "ui/ui_font.h"
#include "verify/accuraterip_lookup.h"

namespace {

// The menu offers at least this many encoders at once, and one per core.
constexpr int kFewestJobChoices = 4;
const char* const kWebAddress = VELBRIN_WEB_ADDRESS;
// The caption of every message box.
// The track grid's designed column widths, in twips: number, title, singer, status.
constexpr std::array<int, 4> kColumnTwips = {1000, 2800, 2820, 900};
// LayOutGrowingControls and the column fitter both start from this width, so a change here reaches
// the grid's rectangle and its columns together.
constexpr int kGridWidth = 300;  // dialog units

// Texts of a machine without a drive, where opening an image is the way in.
const char* const kOpenImageInvitation = "。可点击“映像...”打开专辑映像（CUE、APE、FLAC、WAV...），或把文件拖到此窗口";

// The encodings the user may read a disc's text in, with their menu texts.
const std::pair<const char*, const char*> kTextEncodings[] = {
    {"", "自动检测"},           {"GB18030", "简体中文 (GBK/GB18030)"}, {"BIG5", "繁体中文 (Big5)"},
    {"UTF-8", "UTF-8"},         {"UTF-16LE", "UTF-16LE"},      {"UTF-16BE", "UTF-16BE"},
    {"SHIFT_JIS", "日文 (Shift-JIS)"}, {"EUC-KR", "韩文 (EUC-KR)"}, {"WINDOWS-1252", "西欧 (Windows-1252)"},
};

// The local files and folders a drag over the dialog carries.
QStringList DraggedPaths(const QEvent* event) {
  // The type is checked before the cast below: enter, move and drop events derive from QDropEvent,
  // but a drag-leave event does not and carries no data.
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return {};
  const QMimeData* data = static_cast<const QDropEvent*>(event)->mimeData();
  if (data == nullptr || !data->hasUrls()) return {};
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    // A URL that is not a local file gives an empty path, which is neither file nor folder and is
    // left out, as is a path that no longer exists. A file dragged together with a web link thus
    // counts as one path.
    const QFileInfo path(url.toLocalFile());
    if (path.isFile() || path.isDir()) paths << path.filePath();
  }
  return paths;
}

// Qt reports the main keyboard's key as Key_Return and the keypad's as Key_Enter, so both are
// named. Esc is here because a QDialog takes it as a rejection, which would end DoModal. Key
// releases are let through.
bool IsSwallowedKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// A text is never cut: where the font needs more room than the template
// gives, the control grows to the right.
void WidenToFitText(QWidget* widget) {
  // The size hint depends on the text and the font, so both must be set before this is called. A
  // control that is already wide enough keeps its template width; the height is left alone.
  const int needed = widget->sizeHint().width();
  if (widget->width() < needed) widget->resize(needed, widget->height());
}

}  // namespace

// The formats are copied into the dialog, but the drive is kept as a plain pointer and must
// outlive it.
CConverterDlg::CConverterDlg(CCdDrive& drive, FormatTable formats, LyricsServer lyricsServer, QWidget* parent)
    : QDialog(parent),
      m_formats(formats.begin(), formats.end()),
      m_lyricsServer(std::move(lyricsServer)),
      m_units(DialogFont(10)),
      m_pDrive(&drive) {
  // CustomizeWindowHint drops the default title bar buttons, so what the window shows is exactly
  // what is listed here: there is no minimise button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Velbrin工具"));
  // Comes before CreateControls because child widgets inherit the font, and WidenToFitText
  // measures their texts with it.
  setFont(DialogFont(10));
  // The designed size is where the window opens and the least it takes.
  setMinimumSize(m_units.X(309), m_units.Y(357));
  // Also done before the controls exist: LayOutGrowingControls compares the size with the minimum,
  // and its first call, from CreateTrackControls, must find no growth.
  resize(minimumSize());
  setAcceptDrops(true);
  CreateControls();
  // Installed on the application, not on the dialog, so that events of child controls are seen
  // too. It comes after CreateControls because the filter compares receivers with m_editCell.
  qApp->installEventFilter(this);
}

// After this body the members go in reverse order of declaration: m_conversion is declared last
// and so is destroyed before m_listener, which hears from the run's threads. The child widgets go
// last of all, in the base class.
CConverterDlg::~CConverterDlg() {
  // The controls go before this object does; none may reach a handler then.
  qApp->removeEventFilter(this);
  // A run still going ends first: its reports must find the dialog.
  if (m_conversion) m_conversion->Wait();
}

template <class Widget>
Widget* CConverterDlg::Place(Widget* widget, int x, int y, int width, int height) {
  // Takes dialog units and returns the widget with its own type, so a control can be made, placed
  // and stored in one expression. Ownership stays with the parent given to the constructor.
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
  CreateOptionsButton();
  // Push buttons in a QDialog are auto-default unless told otherwise. The loop reaches just the
  // buttons that exist by now, so it has to follow the last Create call.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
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
  // The box exists but is hidden and disabled, so m_checkWma can be used like the other pointers
  // while the user has no way to tick it.
  m_checkWma->hide();
  m_checkWma->setEnabled(false);
}

void CConverterDlg::CreateDiscControls() {
  Place(new QGroupBox(QStringLiteral("光盘信息"), this), 4, 84, 302, 51);
  WidenToFitText(Place(new QLabel(QStringLiteral("选择光驱"), this), 14, 98, 40, 13));
  WidenToFitText(Place(new QLabel(QStringLiteral("选择保存路径"), this), 9, 120, 46, 8));
  WidenToFitText(Place(new QLabel(QStringLiteral("输入专辑名称"), this), 152, 97, 46, 8));
  m_comboDrive = Place(new QComboBox(this), 66, 96, 47, 12);
  m_comboDrive->setObjectName(QStringLiteral("comboDrive"));
  // QComboBox::activated comes from the user's choice alone. Selecting an entry with
  // setCurrentIndex does not run the handler, so code that does so must open the drive itself, as
  // OnInitDialog does.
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
  // The button, the bar and the grid are made without Place: their geometry follows the window's
  // size and is set by LayOutGrowingControls.
  m_btnStart = new QPushButton(QStringLiteral("开始转换"), this);
  m_btnStart->setObjectName(QStringLiteral("btnStart"));
  connect(m_btnStart, &QPushButton::clicked, this, &CConverterDlg::OnStartConversion);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("progress"));
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  m_grid = new CMSFlexGrid(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  connect(m_grid, &CMSFlexGrid::Click, this, &CConverterDlg::OnClickGrid);
  connect(m_grid, &CMSFlexGrid::Scrolled, this, &CConverterDlg::OnScrollGrid);
  m_columns = new GridColumnFitter(*m_grid, kColumnTwips, m_units.X(kGridWidth));
  // Row 0 is the header; track n stands in row n. The extra height is added to whatever the row
  // has now, so running this twice would add it twice.
  m_grid->SetRowHeight(0, m_grid->GetRowHeight(0) + 20);
  FillTrackGrid(0);
  // Needs the grid, the button and the bar to exist. The cell editor is still null here, which
  // does no harm because m_nEditRow and m_nEditCol start at -1 and its placing is skipped.
  LayOutGrowingControls();
  // Made after the grid: a later sibling lies above an earlier one, so the editor can show over
  // the cell being edited. This place is provisional, and OnInitDialog hides it.
  m_editCell = Place(new QLineEdit(this), 232, 7, 53, 12);
  m_editCell->setObjectName(QStringLiteral("editCell"));
  m_link = Place(new CLinkLabel(this), 166, 7, 58, 11);
  m_link->setObjectName(QStringLiteral("link"));
  m_link->setText(QString::fromUtf8(kWebAddress));
  WidenToFitText(m_link);
  connect(m_link, &CLinkLabel::clicked, this, &CConverterDlg::OnLinkClicked);
}

void CConverterDlg::LayOutGrowingControls() {
  // Growth is counted in pixels from the minimum size, so it is never negative. For a window 100
  // wider and 50 taller, the grid gains 100 by 50, the start button moves down 50 at its own size,
  // and the bar moves down 50 and gains 100 in width.
  const int wider = width() - minimumWidth();
  const int taller = height() - minimumHeight();
  m_grid->setGeometry(m_units.Rect(4, 136, kGridWidth, 200).adjusted(0, 0, wider, taller));
  m_btnStart->setGeometry(m_units.Rect(4, 339, 51, 14).translated(0, taller));
  m_progress->setGeometry(m_units.Rect(57, 338, 243, 15).translated(0, taller).adjusted(0, 0, wider, 0));
  // An open cell editor has to follow the grid; -1 in either field means no cell is being edited.
  if (m_nEditRow != -1 && m_nEditCol != -1) PlaceCellEditor();
}

void CConverterDlg::resizeEvent(QResizeEvent* event) {
  LayOutGrowingControls();
  QDialog::resizeEvent(event);
}

// Top left, where the template leaves room: no designed control moves. The
// menu is filled as it opens, so it offers whatever the window menu offers.
void CConverterDlg::CreateOptionsButton() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("menuOptions"));
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    // clear() deletes just the actions the menu itself owns. These belong to the dialog, so they
    // survive and can be added again on the next opening. The button is made in the constructor,
    // before OnInitDialog has added any of them.
    menu->clear();
    menu->addActions(actions());
  });
  m_btnOptions = Place(new QPushButton(QStringLiteral("选项(&O)"), this), 4, 5, 44, 12);
  m_btnOptions->setObjectName(QStringLiteral("btnOptions"));
  m_btnOptions->setToolTip(QStringLiteral("更多设置和操作（在窗口中单击右键也可打开）"));
  m_btnOptions->setMenu(menu);
  WidenToFitText(m_btnOptions);
}

int CConverterDlg::DoModal() {
  // Meant to run once per dialog, since every call adds the menu actions again.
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
  // The order of the addAction calls, here and in the Create functions below, is the order in
  // which both menus show the entries.
  addAction(about);
  CreateTextEncodingMenu();
  CreateJobsMenu();
  CreateVerificationActions();
  CreateTagModeAction();
  CreateCoverAction();
  CreateNameTemplateAction();
  CreateLookupActions();
  CreateScriptConversionMenu();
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
  SetStatus(QStringLiteral("正在检查系统中的光驱……"));
  m_bRunning = false;

  const std::vector<std::string> drives = m_pDrive->EnumCdDrives();
  // Without a drive the user is told in the status line, not stopped by a
  // box: opening an image is the common way in now.
  if (drives.empty()) {
    // The invitation starts with a full stop because it continues the no-drive message as a second
    // sentence.
    SetStatus(QString::fromUtf8(kNoDriveMessage) + QString::fromUtf8(kOpenImageInvitation));
    m_btnStart->setEnabled(false);
  } else {
    // Every drive is opened in turn, not just listed, and the selection ends on the last: with two
    // drives, the second one's disc is what stays shown. OpenSelectedDrive works on the current
    // entry, so the index is set first.
    for (const std::string& drive : drives) {
      const QString device = QString::fromStdString(drive);
      m_comboDrive->setCurrentIndex(AddDriveEntry(device, device));
      OpenSelectedDrive();
    }
  }
  // Comes after the drives, so that an image given at start-up ends up selected instead of a
  // drive. The call is made with an empty path when OpenAtStart was not used.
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
    // Connected to triggered, which setChecked does not emit, so ticking an item from code does
    // not read the disc's text again. The name is captured as a QString, one per action.
    connect(action, &QAction::triggered, this, [this, encoding = QString::fromLatin1(encoding)] {
      OnChooseTextEncoding(encoding);
    });
  }
  auto* entry = new QAction(QStringLiteral("文本编码"), this);
  entry->setObjectName(QStringLiteral("actionTextEncoding"));
  // An action with a menu shows as a submenu, in the context menu as well as under the options
  // button.
  entry->setMenu(menu);
  addAction(entry);
}

QString CConverterDlg::TextEncodingName(const std::string& encoding) {
  // Compares without regard to case, so "big5" finds the BIG5 entry. A name not in the table comes
  // back unchanged.
  for (const auto& [name, text] : kTextEncodings) {
    if (QString::fromLatin1(name).compare(QString::fromStdString(encoding), Qt::CaseInsensitive) == 0) {
      return QString::fromUtf8(text);
    }
  }
  return QString::fromStdString(encoding);
}

void CConverterDlg::CreateJobsMenu() {
  auto* menu = new QMenu(this);
  m_jobChoices = new QActionGroup(this);
  const int cores = AutomaticJobs();
  // Item 0 is the automatic choice. A machine with 2 cores gets 0 to 4, one with 8 cores gets 0 to
  // 8. No item is ticked here; OnChooseJobs does that.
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
    // Items are matched by the object name CreateJobsMenu gave them. With 32 on an 8-core machine
    // no name matches, so nothing is ticked while m_nJobs still holds 32. setChecked does not emit
    // triggered, so this does not call itself.
    action->setChecked(action->objectName() == QStringLiteral("jobs:%1").arg(jobs));
  }
}

void CConverterDlg::CreateTagModeAction() {
  m_actionId3v1Only = new QAction(QStringLiteral("只写ID3v1标签（旧播放器）"), this);
  m_actionId3v1Only->setObjectName(QStringLiteral("actionId3v1Only"));
  m_actionId3v1Only->setCheckable(true);
  // Set before the connection below, so that showing the stored mode does not write it back to the
  // settings.
  m_actionId3v1Only->setChecked(SettingsStore().Id3v1TagsOnly());
  connect(m_actionId3v1Only, &QAction::toggled, this, &CConverterDlg::OnToggleId3v1Only);
  addAction(m_actionId3v1Only);
}

void CConverterDlg::OnToggleId3v1Only(bool only) {
  SettingsStore settings;
  settings.SetId3v1TagsOnly(only);
  settings.Save();
}

void CConverterDlg::CreateCoverAction() {
  auto* action = new QAction(QStringLiteral("选择封面图片…"), this);
  action->setObjectName(QStringLiteral("actionChooseCover"));
  connect(action, &QAction::triggered, this, &CConverterDlg::OnChooseCover);
  addAction(action);
}

void CConverterDlg::CreateNameTemplateAction() {
  auto* action = new QAction(QStringLiteral("文件名模板…"), this);
  action->setObjectName(QStringLiteral("actionNameTemplate"));
  connect(action, &QAction::triggered, this, &CConverterDlg::OnChooseNameTemplate);
  addAction(action);
}

// A template that would write outside the album folder, or that names an
// unknown field, is refused and the one kept before stays.
void CConverterDlg::OnChooseNameTemplate() {
  SettingsStore settings;
  bool accepted = false;
  const QString chosen = QInputDialog::getText(
      this, ProgramName(),
      QStringLiteral("文件名模板（%n 两位曲目号，%t 标题，%a 歌手，%A 专辑，%d 碟号；留空为只用标题）："),
      QLineEdit::Normal, settings.NameTemplate(), &accepted);
  // Cancelling and confirming an empty field both give an empty text; accepted tells them apart,
  // and an empty template is a valid choice.
  if (!accepted) return;
  if (const NameTemplateFault fault = NameTemplateFaultOf(chosen.toStdString()); fault != NameTemplateFault::None) {
    ShowMessage(QString::fromUtf8(NameTemplateFaultText(fault)));
    return;
  }
  settings.SetNameTemplate(chosen);
  settings.Save();
}

void CConverterDlg::ShowMessage(const QString& text) { ShowWarning(this, text); }

void CConverterDlg::SetStatus(const QString& text) { m_editStatus->setText(text); }

void CConverterDlg::OnBrowse() {
  m_editSavePath->setText(QFileDialog::getExistingDirectory(this, QStringLiteral("选择"), m_editSavePath->text()));
}

// A checkable item whose state is kept in the settings.
QAction* CConverterDlg::AddSettingAction(const QString& text, const QString& name, bool checked,
                                         void (SettingsStore::*store)(bool)) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  action->setCheckable(true);
  // As with the tag mode, the stored state is shown before toggled is connected, so building the
  // menu saves nothing.
  action->setChecked(checked);
  // The setter to call is captured as a member pointer, which lets one lambda serve every switch.
  // Each toggle uses a settings object of its own, so none has to live as long as the action.
  connect(action, &QAction::toggled, this, [store](bool on) {
    SettingsStore settings;
    (settings.*store)(on);
    settings.Save();
  });
  addAction(action);
  return action;
}

void CConverterDlg::CreateVerificationActions() {
  m_actionAccurateRip = AddSettingAction(QStringLiteral("AccurateRip 校验"), QStringLiteral("actionAccurateRip"),
                                         SettingsStore().AccurateRip(), &SettingsStore::SetAccurateRip);
  m_actionCtdb = AddSettingAction(QStringLiteral("CUETools 数据库校验"), QStringLiteral("actionCtdb"),
                                  SettingsStore().Ctdb(), &SettingsStore::SetCtdb);
  m_actionDeEmphasis = AddSettingAction(QStringLiteral("预加重曲目去加重"), QStringLiteral("actionDeEmphasis"),
                                        SettingsStore().DeEmphasis(), &SettingsStore::SetDeEmphasis);
  m_actionImageMode = AddSettingAction(QStringLiteral("整轨映像（带 CUE）"), QStringLiteral("actionImageMode"),
                                       SettingsStore().ImageMode(), &SettingsStore::SetImageMode);
  m_actionImageAsWav = AddSettingAction(QStringLiteral("整轨映像存为 WAV（不压缩）"), QStringLiteral("actionImageAsWav"),
                                        SettingsStore().ImageAsWav(), &SettingsStore::SetImageAsWav);
  // The connection below reports later changes only, so the starting state is set by hand.
  // Disabling the WAV item keeps its tick, which is there again when image mode is switched back
  // on.
  m_actionImageAsWav->setEnabled(m_actionImageMode->isChecked());
  connect(m_actionImageMode, &QAction::toggled, m_actionImageAsWav, &QAction::setEnabled);
  auto* verify = new QAction(QStringLiteral("校验光盘/映像 (AccurateRip)..."), this);
  verify->setObjectName(QStringLiteral("actionVerifyDisc"));
  connect(verify, &QAction::triggered, this, &CConverterDlg::OnVerifyDisc);
  addAction(verify);
}

void CConverterDlg::OnLinkClicked() { QDesktopServices::openUrl(QUrl(QString::fromUtf8(kWebAddress))); }

void CConverterDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

// Sees every event of the application before its receiver does.
bool CConverterDlg::eventFilter(QObject* watched, QEvent* event) {
  // The event is not consumed here: the editor still gets its own focus-out after the handler has
  // run.
  if (watched == m_editCell && event->type() == QEvent::FocusOut) OnKillfocusCellEdit();
  // Receivers that are not widgets, such as the application object, give null and pass through the
  // tests below untouched.
  const auto* widget = qobject_cast<QWidget*>(watched);
  // A file dragged anywhere over the dialog opens as an image, even over a
  // text field that would take its name as text; a folder or several files
  // open as a queue.
  if (const QStringList paths = DraggedPaths(event); widget != nullptr && widget->window() == this && !paths.isEmpty()) {
    // Enter and move events must be accepted as well, or Qt never delivers the drop. The cast
    // holds because DraggedPaths returns paths for drag events alone.
    static_cast<QDropEvent*>(event)->acceptProposedAction();
    if (event->type() != QEvent::Drop) return true;
    // Counts the paths that passed DraggedPaths. One file opens as an image here; one folder, or
    // two paths of either kind, goes to the queue.
    if (paths.size() == 1 && QFileInfo(paths.first()).isFile()) {
      OpenDiscImage(paths.first());
    } else {
      OpenBatchQueue(paths);
    }
    return true;
  }
  // Enter and Esc do nothing anywhere in this window; other windows (the
  // about box, message boxes) keep their ordinary keys.
  if (widget != nullptr && widget->window() == this && IsSwallowedKey(event)) return true;
  return QDialog::eventFilter(watched, event);
}

void CConverterDlg::closeEvent(QCloseEvent* event) {
  // A close during a run is refused before anything is torn down, so the lookup is dropped only
  // when the window really closes.
  if (m_bRunning) {
    event->ignore();
    ShowMessage(QStringLiteral("程序正在运行中！"));
    return;
  }
  m_lookup.reset();
  QDialog::closeEvent(event);
}
