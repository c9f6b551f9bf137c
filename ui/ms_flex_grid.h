#pragma once

#include <QString>
#include <QTableWidget>

// The track grid: row 0 is a fixed header row, rows 1 and up are cells; no
// fixed column. Widths, heights and positions are in twips (1440 an inch)
// and follow the screen's logical resolution. Click() reports a click on any
// cell, the header's included; GetRow and GetCol then name the cell.
class CMSFlexGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit CMSFlexGrid(QWidget* parent = nullptr);

  void SetRows(int rows);
  int GetRows() const { return rowCount() + 1; }
  int GetRow() const { return m_nRow; }
  int GetCol() const { return m_nCol; }
  // Makes a cell the current one, as a click does, without Click().
  void SetRow(int row) { m_nRow = row; }
  void SetCol(int col) { m_nCol = col; }
  // The current cell's rectangle, relative to the grid's outer edge.
  int GetCellLeft() const { return TwipsX(ClickedCellRect().left()); }
  int GetCellTop() const { return TwipsY(ClickedCellRect().top()); }
  int GetCellWidth() const { return TwipsX(ClickedCellRect().width()); }
  int GetCellHeight() const { return TwipsY(ClickedCellRect().height()); }
  void SetColWidth(int col, int twips);
  int PixelsX(int twips) const { return (twips * logicalDpiX() + 720) / 1440; }
  int GetColWidth(int col) const { return TwipsX(columnWidth(col)); }
  int GetRowHeight(int row) const;
  void SetRowHeight(int row, int twips);
  QString GetCellText(int row, int col) const;
  // The text is also the cell's tooltip, so a cut text can be read whole.
  void SetCellText(int row, int col, const QString& text);
  // A tooltip that says more than the text; the next SetCellText replaces it.
  void SetCellToolTip(int row, int col, const QString& text);
  QString GetCellToolTip(int row, int col) const;
  // The pixels a column needs to show every text in it whole, its header's included.
  int ColumnTextWidth(int col) const;
  // Empties every cell's text; the numbers of rows and columns stay.
  void Clear();
  // Scrolls the least needed to show a cell of rows 1 and up whole.
  void ScrollToCell(int row, int col);
  // Whether a cell of rows 1 and up lies wholly inside the visible area.
  bool IsCellVisible(int row, int col) const;

 signals:
  void Click();
  // The visible part of the grid has moved.
  void Scrolled();

 private:
  void OnCellClicked(int row, int col);
  QRect ClickedCellRect() const { return CellRect(m_nRow, m_nCol); }
  QRect CellRect(int row, int col) const;
  int TwipsX(int pixels) const { return pixels * 1440 / logicalDpiX(); }
  int TwipsY(int pixels) const { return pixels * 1440 / logicalDpiY(); }
  int PixelsY(int twips) const { return (twips * logicalDpiY() + 720) / 1440; }

  int m_nRow = 1;
  int m_nCol = 0;
};
