#pragma once

#include <QDialog>

#include "platform/disc_metadata.h"

class CMSFlexGrid;
class QLineEdit;

// One album's text before a batch converts it: the album's title and
// artist, and each track's title and singer in a grid. A singer left empty
// is the album artist's, as on the sheet.
class AlbumTextDlg : public QDialog {
  Q_OBJECT

 public:
  // text has one entry per track.
  explicit AlbumTextDlg(const DiscMetadata& text, QWidget* parent = nullptr);

  // The text given, with what the user typed over it.
  DiscMetadata EditedText() const;

 private:
  void FillGrid();

  DiscMetadata m_text;
  QLineEdit* m_editAlbum = nullptr;
  QLineEdit* m_editArtist = nullptr;
  CMSFlexGrid* m_grid = nullptr;
};
