// The dialog's drives and images: opening them, their text in the album
// name and the rows, the cover chosen for them.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QActionGroup>
#include <QStringList>

#include "core/cd_drive.h"
#include "core/disc_text_prefill.h"
#include "core/drive_messages.h"
#include "core/track_placeholders.h"
#include "cover/cover_image_loader.h"
#include "ui/converter_dlg.h"
#include "ui/disc_lookup_task.h"
#include "ui/grid_column_fitter.h"
#include "ui/ms_flex_grid.h"

AlbumTags CConverterDlg::TagsOfAlbum() const {
  AlbumTags tags = m_discAlbumTags;
  tags.mode = m_actionId3v1Only->isChecked() ? TagMode::Id3v1Only : TagMode::Full;
  return tags;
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

// The list is sorted by what it shows; a device that is there already is not
// added twice. Each entry keeps its whole path, shown as its tooltip.
int CConverterDlg::AddDriveEntry(const QString& device, const QString& label) {
  const int existing = m_comboDrive->findData(device);
  if (existing >= 0) return existing;
  int index = 0;
  while (index < m_comboDrive->count() && m_comboDrive->itemText(index) < label) ++index;
  m_comboDrive->insertItem(index, label, device);
  m_comboDrive->setItemData(index, device, Qt::ToolTipRole);
  // The box is as narrow as designed; its list shows every name whole.
  QAbstractItemView* list = m_comboDrive->view();
  list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());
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
  // A lookup of the disc shown until now must not fill this one's rows.
  m_lookup.reset();
  m_release.reset();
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
  if (m_actionLookUpOnOpen->isChecked()) StartLookup(false);
}

void CConverterDlg::ShowDiscText() {
  m_discText = m_pDrive->GetDiscMetadata(m_strTextEncoding.toStdString());
  ShowText(DisplayedText(), false);
  const QFileInfo image(SelectedDevice());
  QStringList sentences{image.isFile() ? QStringLiteral("已打开映像 %1").arg(image.fileName())
                                       : QStringLiteral("光驱准备就绪")};
  if (!m_discText.textEncoding.empty()) sentences << QStringLiteral("文本编码：") + TextEncodingName(m_discText.textEncoding);
  for (const std::string& notice : m_discText.notices) sentences << QString::fromStdString(notice);
  const QString status = sentences.join(QStringLiteral("。")) + QStringLiteral("。");
  m_strDiscStatus = status;
  SetStatus(status);
}

DiscMetadata CConverterDlg::DisplayedText() const {
  DiscMetadata text = m_discText;
  if (m_release) ApplyRelease(*m_release, text, m_releaseFill);
  return text;
}

void CConverterDlg::ShowText(const DiscMetadata& text, bool keepTyped) {
  m_discAlbumTags = PrefilledAlbumTags(text);
  const std::vector<ConversionInput::Track> rows = PrefilledTracks(text, m_nTrackCount);
  m_shownRows.resize(rows.size());
  for (int row = 1; row <= m_nTrackCount; ++row) {
    const ConversionInput::Track& track = rows[static_cast<std::size_t>(row - 1)];
    ShowCell(row, 1, QString::fromStdString(track.title), keepTyped);
    ShowCell(row, 2, QString::fromStdString(track.singer), keepTyped);
  }
  if (text.albumTitle.empty()) return;
  if (!keepTyped || m_editAlbum->text().isEmpty() || m_editAlbum->text() == m_strShownAlbum) {
    m_strShownAlbum = QString::fromStdString(PrefilledAlbumName(text));
    m_editAlbum->setText(m_strShownAlbum);
  }
}

std::string& CConverterDlg::ShownCellText(int row, int col) {
  ConversionInput::Track& shown = m_shownRows[static_cast<std::size_t>(row - 1)];
  return col == 1 ? shown.title : shown.singer;
}

void CConverterDlg::ShowCell(int row, int col, const QString& text, bool keepTyped) {
  std::string& shownText = ShownCellText(row, col);
  if (keepTyped && m_grid->GetCellText(row, col).toStdString() != shownText) return;
  shownText = text.toStdString();
  m_grid->SetCellText(row, col, text);
}

// The statuses were of the tracks under their old names.
void CConverterDlg::OnChooseTextEncoding(const QString& encoding) {
  if (m_bRunning || m_nTrackCount == 0) return;
  m_strTextEncoding = encoding;
  ShowDiscText();
  ResetStatuses();
}

void CConverterDlg::ResetStatuses() {
  for (int row = 1; row <= m_nTrackCount; ++row) m_grid->SetCellText(row, kStatusColumn, QStringLiteral("未完成"));
}

void CConverterDlg::OpenDiscImage(const QString& path) {
  if (m_bRunning || path.isEmpty()) return;
  const QFileInfo file(path);
  m_comboDrive->setCurrentIndex(AddDriveEntry(path, file.isFile() ? file.fileName() : path));
  OpenSelectedDrive();
  m_btnStart->setEnabled(true);
}

// The file dialog opens in the folder of the image that is open, if one is.
void CConverterDlg::OnOpenDiscImage() {
  const QFileInfo image(SelectedDevice());
  const QString folder = image.isFile() ? image.absolutePath() : QString();
  OpenDiscImage(QFileDialog::getOpenFileName(this, QStringLiteral("打开光盘映像"), folder,
                                             QStringLiteral("光盘映像 (*.cue *.ape *.flac *.wav *.wv *.tta *.toc *.nrg)")));
}

void CConverterDlg::FillTrackGrid(int n) {
  m_grid->SetRows(n + 1);
  const QString headers[] = {QStringLiteral("曲目"), QStringLiteral("输入歌曲名"), QStringLiteral("输入歌手名"),
                             QStringLiteral("状态")};
  for (int col = 0; col < 4; ++col) m_grid->SetCellText(0, col, headers[col]);
  m_columns->Fit();
  for (int i = 1; i <= n; ++i) {
    m_grid->SetRowHeight(i, m_grid->GetRowHeight(i) + 20);
    m_grid->SetCellText(i, 0, QStringLiteral("曲目%1").arg(i));
    m_grid->SetCellText(i, 1, QString::fromStdString(PlaceholderTitle(i)));
    m_grid->SetCellText(i, 2, QString::fromStdString(PlaceholderSinger()));
    m_grid->SetCellText(i, kStatusColumn, QStringLiteral("未完成"));
  }
}
