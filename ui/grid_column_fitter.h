#pragma once

#include <QObject>
#include <array>

class CMSFlexGrid;

// Keeps the track grid's columns as designed at the designed width, and
// filling what the grid has grown by. The status column is as wide as its
// widest text needs, never narrower than designed; the title and singer
// columns share what is left, never below half their designed width (the
// grid scrolls sideways then). Refits as texts change and the grid resizes.
class GridColumnFitter : public QObject {
 public:
  // Widths in twips, in column order; the last column is the status column.
  GridColumnFitter(CMSFlexGrid& grid, std::array<int, 4> designedTwips, int designedGridWidth);

  void Fit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kTitleColumn = 1;
  static constexpr int kSingerColumn = 2;
  static constexpr int kStatusColumn = 3;

  CMSFlexGrid& m_grid;
  std::array<int, 4> m_designedTwips;
  int m_designedGridWidth;  // pixels
};
