/*
 * Shows releases in a table and remembers the index of the row the user accepts. kColumns drives
 * both the headers and the cells, so a new column needs just one new entry there. The use button
 * and a double click both end in OnUseSelected, which sets m_chosen before accepting; rejecting
 * leaves it empty. Rows keep the order of the vector and sorting is not turned on, so a row number
 * is also the release's index.
 */
#include "ui/release_chooser_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/ui_font.h"

namespace {

// The columns, in order, and what each shows of a release.
struct Column {
  const char* header;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  QString (*text)(const Release& release);
};

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QString DiscOfSet(const Release& release) {
  // A release of one disc, or with a count of 0, leaves the cell empty. Disc 2 of 3 with the
  // medium title Live reads 第 2/3 张：Live.
  if (release.discCount <= 1) return {};
  QString text = QStringLiteral("第 %1/%2 张").arg(release.discNumber).arg(release.discCount);
  if (!release.mediumTitle.empty()) text += QStringLiteral("：") + Utf8(release.mediumTitle);
  return text;
}

const Column kColumns[] = {
    {"标题", [](const Release& r) { return Utf8(r.title); }},
    {"艺人", [](const Release& r) { return Utf8(r.artist); }},
    {"日期", [](const Release& r) { return Utf8(r.date); }},
    {"国家/地区", [](const Release& r) { return Utf8(r.country); }},
    {"厂牌", [](const Release& r) { return Utf8(r.label); }},
    {"目录号", [](const Release& r) { return Utf8(r.catalogNumber); }},
    {"条形码", [](const Release& r) { return Utf8(r.barcode); }},
    {"格式", [](const Release& r) { return Utf8(r.format); }},
    {"碟号", DiscOfSet},
    {"来源", [](const Release& r) { return QString::fromLatin1(ReleaseSourceName(r.source)); }},
};

}  // namespace

CReleaseChooserDlg::CReleaseChooserDlg(const std::vector<Release>& releases, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("选择专辑版本"));
  setFont(DialogFont(10));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("找到 %1 个版本，请选择手中光盘的那一个：").arg(releases.size()), this));
  m_table = new QTableWidget(this);
  m_table->setObjectName(QStringLiteral("releaseTable"));
  FillTable(releases);
  layout->addWidget(m_table);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* use = buttons->addButton(QStringLiteral("使用所选版本"), QDialogButtonBox::AcceptRole);
  use->setObjectName(QStringLiteral("btnUseRelease"));
  QPushButton* none = buttons->addButton(QStringLiteral("都不是"), QDialogButtonBox::RejectRole);
  none->setObjectName(QStringLiteral("btnNoRelease"));
  // The buttons' own clicked signals drive the dialog, not the box's accepted signal: the row must
  // be stored before the dialog closes.
  connect(use, &QPushButton::clicked, this, &CReleaseChooserDlg::OnUseSelected);
  connect(none, &QPushButton::clicked, this, &QDialog::reject);
  // The slot takes no arguments, so the signal's row and column are dropped and the table's
  // current row is used.
  connect(m_table, &QTableWidget::cellDoubleClicked, this, &CReleaseChooserDlg::OnUseSelected);
  layout->addWidget(buttons);
  resize(900, 300);
}

void CReleaseChooserDlg::FillTable(const std::vector<Release>& releases) {
  const int columns = static_cast<int>(std::size(kColumns));
  m_table->setColumnCount(columns);
  m_table->setRowCount(static_cast<int>(releases.size()));
  QStringList headers;
  for (const Column& column : kColumns) headers << QString::fromUtf8(column.header);
  m_table->setHorizontalHeaderLabels(headers);
  for (int row = 0; row < m_table->rowCount(); ++row) {
    const Release& release = releases[static_cast<std::size_t>(row)];
    for (int col = 0; col < columns; ++col) {
      auto* item = new QTableWidgetItem(kColumns[col].text(release));
      // Each cell of a row carries the same summary, so it appears wherever the mouse rests on the
      // row.
      item->setToolTip(QString::fromStdString(ReleaseSummary(release)));
      m_table->setItem(row, col, item);
    }
  }
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  // Has to follow the filling, since it measures the contents; the last column then takes up the
  // width left over.
  m_table->resizeColumnsToContents();
  m_table->horizontalHeader()->setStretchLastSection(true);
  // The first release is selected in advance, so the use button works at once. An empty list has
  // no row to select.
  m_table->selectRow(0);
}

void CReleaseChooserDlg::OnUseSelected() {
  const int row = m_table->currentRow();
  // Without a current row there is nothing to store, and the dialog stays open.
  if (row < 0) return;
  m_chosen = static_cast<std::size_t>(row);
  accept();
}
