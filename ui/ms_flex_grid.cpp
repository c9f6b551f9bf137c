/*
 * Lays a grid whose header counts as row 0 over a QTableWidget, where the header is separate and
 * cells count from 0, so grid row r is table row r - 1. Clicks on header and cells meet in
 * OnCellClicked, which stores the position before it emits Click, so that a handler can read it.
 */
#include "ui/ms_flex_grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionViewItem>

namespace {

constexpr int kColumns = 4;
constexpr int kDesignRows = 2;

}  // namespace

CMSFlexGrid::CMSFlexGrid(QWidget* parent) : QTableWidget(parent) {
  QFont cellFont = font();
  cellFont.setPointSizeF(9.75);
  setFont(cellFont);
  setColumnCount(kColumns);
  // The header items have to exist before a header text is set: SetCellText makes missing items
  // through setItem(row - 1), which has no place for row 0.
  for (int col = 0; col < kColumns; ++col) setHorizontalHeaderItem(col, new QTableWidgetItem());
  SetRows(kDesignRows);

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setFixedHeight(horizontalHeader()->sizeHint().height());
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  // Tab moves on to the next control, not to the next cell.
  setTabKeyNavigation(false);

  connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) { OnCellClicked(row + 1, col); });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { OnCellClicked(0, col); });
  // After the view has moved its contents, which it does on the same signals.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CMSFlexGrid::Scrolled);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CMSFlexGrid::Scrolled);
}

void CMSFlexGrid::OnCellClicked(int row, int col) {
  m_nRow = row;
  m_nCol = col;
  emit Click();
}

// The count includes the header: 5 makes four cell rows, while 1 or less leaves the header alone.
void CMSFlexGrid::SetRows(int rows) { setRowCount(qMax(rows - 1, 0)); }

QRect CMSFlexGrid::CellRect(int row, int col) const {
  // Row and column positions count from the viewport's corner, so its offset is added to make them
  // relative to the grid. A cell scrolled out of view gets a rectangle outside the viewport, which
  // is what IsCellVisible tests.
  const QPoint viewportOrigin = viewport()->geometry().topLeft();
  const int left = viewportOrigin.x() + columnViewportPosition(col);
  if (row == 0) {
    return QRect(left, horizontalHeader()->geometry().top(), columnWidth(col), horizontalHeader()->height());
  }
  return QRect(left, viewportOrigin.y() + rowViewportPosition(row - 1), columnWidth(col), rowHeight(row - 1));
}

void CMSFlexGrid::ScrollToCell(int row, int col) {
  if (row >= 1) scrollTo(model()->index(row - 1, col), QAbstractItemView::EnsureVisible);
}

bool CMSFlexGrid::IsCellVisible(int row, int col) const {
  return row >= 1 && viewport()->geometry().contains(CellRect(row, col));
}

void CMSFlexGrid::SetColWidth(int col, int twips) { setColumnWidth(col, PixelsX(twips)); }

int CMSFlexGrid::GetRowHeight(int row) const {
  // setFixedHeight stores the header's height as its minimum, so this gives back the height last
  // set.
  return TwipsY(row == 0 ? horizontalHeader()->minimumHeight() : rowHeight(row - 1));
}

void CMSFlexGrid::SetRowHeight(int row, int twips) {
  if (row == 0) {
    horizontalHeader()->setFixedHeight(PixelsY(twips));
  } else {
    setRowHeight(row - 1, PixelsY(twips));
  }
}

QString CMSFlexGrid::GetCellText(int row, int col) const {
  const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
  return cell != nullptr ? cell->text() : QString();
}

void CMSFlexGrid::SetCellText(int row, int col, const QString& text) {
  // GetRows counts the header, so with four cell rows the rows 0 to 4 pass; positions outside the
  // grid are ignored.
  if (row < 0 || row >= GetRows() || col < 0 || col >= kColumns) return;
  QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
  if (cell == nullptr) {
    cell = new QTableWidgetItem();
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The table takes ownership of the item.
    setItem(row - 1, col, cell);
  }
  cell->setText(text);
  cell->setToolTip(text);
}

void CMSFlexGrid::SetCellToolTip(int row, int col, const QString& text) {
  // A cell that has never been given a text has no item to carry a tooltip, so the call does
  // nothing there.
  if (row < 1 || row >= GetRows() || col < 0 || col >= kColumns || item(row - 1, col) == nullptr) return;
  item(row - 1, col)->setToolTip(text);
}

QString CMSFlexGrid::GetCellToolTip(int row, int col) const {
  const QTableWidgetItem* cell = row >= 1 ? item(row - 1, col) : nullptr;
  return cell != nullptr ? cell->toolTip() : QString();
}

int CMSFlexGrid::ColumnTextWidth(int col) const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The header's own need is the starting value, so a grid without cell rows still gets a usable
  // width. The loop then measures every row, which makes the cost grow with the row count.
  int widest = horizontalHeader()->sectionSizeHint(col);
  for (int row = 0; row < rowCount(); ++row) {
    widest = qMax(widest, itemDelegate()->sizeHint(option, model()->index(row, col)).width());
  }
  // The grid line is drawn inside the column.
  return widest + (showGrid() ? 1 : 0);
}

void CMSFlexGrid::Clear() {
  for (int row = 0; row < GetRows(); ++row) {
    for (int col = 0; col < kColumns; ++col) {
      // Cells without text are skipped, so none gets an item just to hold an empty string; a
      // tooltip on such a cell stays.
      if (!GetCellText(row, col).isEmpty()) SetCellText(row, col, QString());
    }
  }
}
