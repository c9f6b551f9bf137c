// The dialog's cell editor over the grid's title and singer cells.
#include <QLineEdit>

#include "ui/converter_dlg.h"
#include "ui/ms_flex_grid.h"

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
