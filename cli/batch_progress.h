#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "batch/batch_run.h"

// A batch's progress on standard error. On a terminal: one line for the
// batch (albums n/m, tracks done, albums a minute, time left) and one per
// running album, redrawn twice a second. Otherwise a plain line as each
// album starts and ends.
class BatchProgress final : public BatchListener {
 public:
  BatchProgress(const std::vector<BatchAlbum>& albums, std::FILE* out, bool terminal);
  ~BatchProgress() override;

  // Starts redrawing the terminal's lines from the batch's figures.
  void Watch(const BatchRun& batch);
  // Stops redrawing and clears the lines.
  void Stop();

  void OnAlbumStarted(std::size_t album) override;
  void OnAlbumFinished(std::size_t album, const AlbumOutcome& outcome) override;

 private:
  void Redraw(const BatchRun& batch);
  void Clear();
  std::string Counter() const;

  const std::vector<BatchAlbum>& m_albums;
  std::FILE* const m_out;
  const bool m_terminal;
  const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
  std::mutex m_lock;
  std::condition_variable m_stopped;
  bool m_stop = false;
  std::set<std::size_t> m_running;
  std::size_t m_finished = 0;
  int m_tracksDone = 0;
  int m_linesDrawn = 0;
  std::thread m_thread;
};
