/*
 * Edits a copy of one album's text in two line fields and a grid with one row per track. The
 * constructor fills the widgets from m_text, and EditedText reads them back over a fresh copy of
 * it, so m_text itself stays as it was given. Both directions map track i to grid row i + 1,
 * because row 0 of the grid's text calls holds the headings.
 */
#include "ui/album_text_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ms_flex_grid.h"
#include "ui/ui_font.h"

namespace {

constexpr int kTitleColumn = 1;
constexpr int kSingerColumn = 2;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

AlbumTextDlg::AlbumTextDlg(const DiscMetadata& text, QWidget* parent) : QDialog(parent), m_text(text) {
  setWindowTitle(QStringLiteral("编辑专辑信息"));
  setFont(DialogFont(10));
  auto* page = new QVBoxLayout(this);
  auto* fields = new QFormLayout();
  m_editAlbum = new QLineEdit(Utf8(text.albumTitle), this);
  m_editAlbum->setObjectName(QStringLiteral("editAlbum"));
  fields->addRow(QStringLiteral("专辑名称"), m_editAlbum);
  m_editArtist = new QLineEdit(Utf8(text.performer), this);
  m_editArtist->setObjectName(QStringLiteral("editArtist"));
  fields->addRow(QStringLiteral("专辑艺术家"), m_editArtist);
  page->addLayout(fields);
  m_grid = new CMSFlexGrid(this);
  m_grid->setObjectName(QStringLiteral("grid"));
  FillGrid();
  page->addWidget(m_grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  page->addWidget(buttons);
  resize(520, 400);
}

// The grid's own editor takes a double-click or a typed key on a cell.
void AlbumTextDlg::FillGrid() {
  m_grid->SetRows(static_cast<int>(m_text.tracks.size()) + 1);
  m_grid->SetCellText(0, 0, QStringLiteral("曲目"));
  m_grid->SetCellText(0, kTitleColumn, QStringLiteral("歌曲名"));
  m_grid->SetCellText(0, kSingerColumn, QStringLiteral("歌手"));
  // With the fourth column hidden, the singer column is the last visible one and takes the stretch
  // set below.
  m_grid->setColumnHidden(3, true);
  m_grid->setColumnWidth(0, 60);
  m_grid->setColumnWidth(kTitleColumn, 220);
  m_grid->horizontalHeader()->setStretchLastSection(true);
  for (std::size_t i = 0; i < m_text.tracks.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    m_grid->SetCellText(row, 0, QString::number(row));
    m_grid->SetCellText(row, kTitleColumn, Utf8(m_text.tracks[i].title));
    m_grid->SetCellText(row, kSingerColumn, Utf8(m_text.tracks[i].performer));
    for (const int col : {kTitleColumn, kSingerColumn}) {
      // SetCellText counts the heading as row 0, but QTableWidget::item does not: the first track
      // is row 1 there and row 0 here. The track number's cell is left out, so this loop does not
      // make it editable.
      QTableWidgetItem* cell = m_grid->item(row - 1, col);
      cell->setFlags(cell->flags() | Qt::ItemIsEditable);
    }
  }
  m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
}

DiscMetadata AlbumTextDlg::EditedText() const {
  // Starting from the given text keeps whatever the dialog has no field for, and keeps the track
  // count equal to the rows that FillGrid made.
  DiscMetadata text = m_text;
  text.albumTitle = m_editAlbum->text().toStdString();
  text.performer = m_editArtist->text().toStdString();
  for (std::size_t i = 0; i < text.tracks.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    text.tracks[i].title = m_grid->GetCellText(row, kTitleColumn).toStdString();
    text.tracks[i].performer = m_grid->GetCellText(row, kSingerColumn).toStdString();
  }
  return text;
}
