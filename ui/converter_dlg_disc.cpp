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
  QStringList sentences{image.isFile() ? QStringLiteral("已打开映像 %1").arg(image.fileName())
                                       : QStringLiteral("光驱准备就绪")};
  if (!text.textEncoding.empty()) sentences << QStringLiteral("文本编码：") + TextEncodingName(text.textEncoding);
  for (const std::string& notice : text.notices) sentences << QString::fromStdString(notice);
  SetStatus(sentences.join(QStringLiteral("。")) + QStringLiteral("。"));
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
