#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "batch/batch_run.h"
#include "batch/library_scan.h"
#include "core/output_format.h"

class BatchQueueDlg;
class CMSFlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

// What the queue window hears of its batch, from the batch's threads: every
// call is posted to the window's thread.
class QueueBatchListener final : public BatchListener {
 public:
  explicit QueueBatchListener(BatchQueueDlg* queue) : m_queue(queue) {}

  void OnAlbumStarted(std::size_t album) override;
  void OnAlbumFinished(std::size_t album, const AlbumOutcome& outcome) override;

 private:
  BatchQueueDlg* m_queue;
};

// The albums found in folders or images dropped on the main dialog, one row
// each with its state, converted together by one batch: the main dialog's
// format and save folder to start with, start and stop for the whole queue,
// a waiting album's text editable before the start. The scan's problems are
// rows that fail with their reason. At the end the window and
// <save>/velbrin-batch.log tell how the albums ended.
class BatchQueueDlg : public QDialog {
  Q_OBJECT

 public:
  BatchQueueDlg(FormatTable formats, BatchSettings settings, const std::vector<std::filesystem::path>& dropped,
                QWidget* parent = nullptr);
  // A batch still running is stopped and awaited.
  ~BatchQueueDlg() override;

  // On the window's thread.
  void OnAlbumStarted(std::size_t album);
  void OnAlbumFinished(std::size_t album, const AlbumOutcome& outcome);
  void OnBatchFinished(const std::vector<AlbumOutcome>& outcomes);

  bool IsRunning() const { return m_batch != nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateChoiceControls(QVBoxLayout& page);
  void CreateGrid(QVBoxLayout& page);
  void CreateRunControls(QVBoxLayout& page);
  void FillRows();
  void SetState(std::size_t album, const QString& text);
  void ShowMessage(const QString& text);
  OutputFormat ChosenFormat() const;
  // The albums placed in the save folder now chosen; false (with a message
  // box saying why) when the batch cannot start.
  bool PlaceInChosenFolder();
  void OnStart();
  void OnStop();
  void OnShowPercents();
  // Opens a waiting album's editor; its text goes into the album's run.
  void OnEditAlbum(int row);
  void EnableControlsForRun(bool running);

  const std::vector<OutputFormatRow> m_formats;
  BatchSettings m_settings;
  LibraryScan m_scan;
  std::vector<BatchAlbum> m_albums;  // the batch reads them while it runs
  std::vector<bool> m_running;
  QueueBatchListener m_listener{this};
  std::unique_ptr<BatchRun> m_batch;  // the running one
  std::thread m_worker;
  QComboBox* m_comboFormat = nullptr;
  QLineEdit* m_editSavePath = nullptr;
  QPushButton* m_btnBrowse = nullptr;
  CMSFlexGrid* m_grid = nullptr;
  QPushButton* m_btnStart = nullptr;
  QPushButton* m_btnStop = nullptr;
  QLabel* m_labelSummary = nullptr;
  QTimer* m_percentTimer = nullptr;
};
