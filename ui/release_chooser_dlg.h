#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "metadata/release.h"

class QTableWidget;

// Lists the releases a lookup found for the disc, one row each, for the user
// to pick the one in hand, or none of them.
class CReleaseChooserDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CReleaseChooserDlg(const std::vector<Release>& releases, QWidget* parent = nullptr);

  // The picked release's index; none when the user picked none.
  std::optional<std::size_t> Chosen() const { return m_chosen; }

 private:
  void FillTable(const std::vector<Release>& releases);
  void OnUseSelected();

  QTableWidget* m_table = nullptr;
  std::optional<std::size_t> m_chosen;
};
