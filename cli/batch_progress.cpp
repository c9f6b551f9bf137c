/*
 * Shows a batch's progress from two sides: the batch reports each album's start and end, and on a
 * terminal a separate thread redraws the running figures between those reports. Both write to the
 * same stream and use the same counts, so the callbacks, the redrawing and the final clearing hold
 * m_lock. Lines of finished albums stay on the screen above those that are erased and redrawn.
 */
#include "cli/batch_progress.h"

#include <string>

#include "batch/batch_summary.h"
#include "language/translated.h"

namespace {

// Minutes are not split into hours: 3725 seconds give "62:05".
std::string MinutesSeconds(long long seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

BatchProgress::BatchProgress(const std::vector<BatchAlbum>& albums, std::FILE* out, bool terminal)
    : m_albums(albums), m_out(out), m_terminal(terminal) {}

BatchProgress::~BatchProgress() { Stop(); }

void BatchProgress::Watch(const BatchRun& batch) {
  if (!m_terminal || m_thread.joinable()) return;
  m_thread = std::thread([this, &batch] {
    std::unique_lock lock(m_lock);
    while (!m_stopped.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_stop; })) Redraw(batch);
  });
}

// May be called again, as the destructor does after RunBatch. The lock is released before the join
// because the thread needs it to wake and see m_stop.
void BatchProgress::Stop() {
  {
    std::lock_guard lock(m_lock);
    m_stop = true;
  }
  m_stopped.notify_all();
  if (m_thread.joinable()) m_thread.join();
  std::lock_guard lock(m_lock);
  Clear();
}

std::string BatchProgress::Counter() const {
  return "[" + std::to_string(m_finished) + "/" + std::to_string(m_albums.size()) + "]";
}

void BatchProgress::OnAlbumStarted(std::size_t album) {
  std::lock_guard lock(m_lock);
  m_running.insert(album);
  if (!m_terminal) std::fprintf(m_out, "%s %s\t%s\n", Counter().c_str(), Translated("BatchProgress", "开始").c_str(), m_albums[album].job.image.c_str());
}

void BatchProgress::OnAlbumFinished(std::size_t album, const AlbumOutcome& outcome) {
  std::lock_guard lock(m_lock);
  m_running.erase(album);
  ++m_finished;
  m_tracksDone += outcome.tracksDone;
  // The drawn lines go first, so that the album's line takes their place and stays above the next
  // drawing.
  Clear();
  std::fprintf(m_out, "%s %s\n", Counter().c_str(), AlbumLine(m_albums[album], outcome).c_str());
}

// Moves up over the lines drawn last and erases them.
void BatchProgress::Clear() {
  for (; m_linesDrawn > 0; --m_linesDrawn) std::fputs("\033[1A\033[2K", m_out);
  std::fflush(m_out);
}

void BatchProgress::Redraw(const BatchRun& batch) {
  Clear();
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_start).count();
  // Running albums count by their share done: 3 finished and two at 50% and 25% make 3.75. After
  // 90 seconds that is 2.5 a minute, and of 10 albums the 6.25 left need 150 seconds, shown as
  // "02:30".
  double albumsDone = static_cast<double>(m_finished);
  for (const std::size_t album : m_running) albumsDone += batch.AlbumPercent(album) / 100.0;
  const double perMinute = elapsed > 0 ? albumsDone * 60.0 / static_cast<double>(elapsed) : 0.0;
  const double left = static_cast<double>(m_albums.size()) - albumsDone;
  const std::string timeLeft = perMinute > 0 ? MinutesSeconds(static_cast<long long>(left * 60.0 / perMinute)) : "--:--";
  char rate[16];
  std::snprintf(rate, sizeof rate, "%.1f", perMinute);
  const std::string line = Substituted(Translated("BatchProgress", "专辑 %1/%2  音轨 %3  %4 张/分钟  剩余 %5"),
      {std::to_string(m_finished), std::to_string(m_albums.size()), std::to_string(m_tracksDone), rate, timeLeft});
  std::fprintf(m_out, "%s\n", line.c_str());
  m_linesDrawn = 1;
  for (const std::size_t album : m_running) {
    std::fprintf(m_out, "  %3d%%  %s\n", batch.AlbumPercent(album), m_albums[album].place.Path().c_str());
    ++m_linesDrawn;
  }
  std::fflush(m_out);
}
