/*
 * Works out all four column widths again from the designed twips whenever the model reports
 * changed data or rows, or the grid is resized. Each pass starts from the design and not from the
 * current widths, so repeated calls do not drift.
 */
#include "ui/grid_column_fitter.h"

#include <QEvent>
#include <algorithm>

#include "ui/ms_flex_grid.h"

GridColumnFitter::GridColumnFitter(CMSFlexGrid& grid, std::array<int, 4> designedTwips, int designedGridWidth)
    : QObject(&grid), m_grid(grid), m_designedTwips(designedTwips), m_designedGridWidth(designedGridWidth) {
  QAbstractItemModel* model = grid.model();
  connect(model, &QAbstractItemModel::dataChanged, this, &GridColumnFitter::Fit);
  connect(model, &QAbstractItemModel::rowsInserted, this, &GridColumnFitter::Fit);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &GridColumnFitter::Fit);
  grid.installEventFilter(this);
}

void GridColumnFitter::Fit() {
  std::array<int, 4> widths{};
  for (std::size_t col = 0; col < widths.size(); ++col) widths[col] = m_grid.PixelsX(m_designedTwips[col]);
  const int designedStatus = widths[kStatusColumn];
  widths[kStatusColumn] = std::max(designedStatus, m_grid.ColumnTextWidth(kStatusColumn));
  // What the status column gained is taken out of the spare room, which can go negative: a grid
  // 100 pixels wider than designed whose status column needs 130 more leaves -30, so title and
  // singer lose 15 each.
  const int spare = m_grid.width() - m_designedGridWidth - (widths[kStatusColumn] - designedStatus);
  const int titleShare = spare / 2;
  widths[kTitleColumn] = std::max(widths[kTitleColumn] + titleShare, widths[kTitleColumn] / 2);
  widths[kSingerColumn] = std::max(widths[kSingerColumn] + spare - titleShare, widths[kSingerColumn] / 2);
  for (std::size_t col = 0; col < widths.size(); ++col) m_grid.setColumnWidth(static_cast<int>(col), widths[col]);
}

bool GridColumnFitter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_grid && event->type() == QEvent::Resize) Fit();
  return QObject::eventFilter(watched, event);
}
