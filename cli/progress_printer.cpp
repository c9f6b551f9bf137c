#include "cli/progress_printer.h"

#include <algorithm>
#include <utility>

#include "core/cd_drive.h"
#include "core/rip_hooks.h"
#include "language/translated.h"

namespace {

constexpr double kSectorsPerSecond = 75.0;
// Shorter intervals than this measure the clock, not the rip.
constexpr std::chrono::milliseconds kShortestMeasuredInterval{200};
// Reports come with every chunk read; a terminal is redrawn at most this often.
constexpr std::chrono::milliseconds kRedrawInterval{100};

bool IsRunning(const TrackStatus& status) {
  return status.state == TrackState::Ripping || status.state == TrackState::Encoding;
}

// Right-aligned in three columns, as the percentages line up.
std::string Percent(int percent) {
  char text[12];
  std::snprintf(text, sizeof text, "%3d", percent);
  return text;
}

std::string RunningText(const TrackStatus& status) {
  if (status.state == TrackState::Encoding) {
    return Substituted(Translated("ProgressPrinter", "encoding %1%"), {Percent(status.percent)});
  }
  if (status.percent < 100) return Substituted(Translated("ProgressPrinter", "reading  %1%"), {Percent(status.percent)});
  return Translated("ProgressPrinter", "waiting to encode");
}

}  // namespace

std::vector<double> TrackSeconds(const CCdDrive& drive) {
  std::vector<double> seconds;
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    seconds.push_back((drive.GetTrackLastSector(track) - drive.GetTrackFirstSector(track) + 1) / kSectorsPerSecond);
  }
  return seconds;
}

ProgressPrinter::ProgressPrinter(std::vector<double> trackSeconds, std::FILE* out, bool isTerminal,
                                 StatusSource statusOf)
    : m_trackSeconds(std::move(trackSeconds)),
      m_out(out),
      m_isTerminal(isTerminal),
      m_statusOf(std::move(statusOf)),
      m_started(m_trackSeconds.size()),
      m_ended(m_trackSeconds.size(), false) {}

void ProgressPrinter::OnProgress(int kind, int value) {
  const std::lock_guard lock(m_lock);
  NoteEncodingTracks();
  switch (kind) {
    case PROGRESS_POSITION:
      if (m_isTerminal && Clock::now() - m_lastDraw >= kRedrawInterval) {
        EraseRunningLines();
        DrawRunningLines();
      }
      break;
    case PROGRESS_TRACK_DONE:
    case PROGRESS_TRACK_FAILED:
    case PROGRESS_TRACK_SKIPPED:
      // An adapter may report a track before the worker does: the first
      // report of a track ends its line.
      if (value >= 1 && value <= TrackCount() && !m_ended[static_cast<std::size_t>(value - 1)]) EndTrack(value, kind);
      break;
    case PROGRESS_ALL_DONE:
      EraseRunningLines();
      break;
    default:
      break;
  }
  std::fflush(m_out);
}

// A track's speed is its encoder's: timed from when a report first finds it
// encoding, not from its reading or its wait for an encoder.
void ProgressPrinter::NoteEncodingTracks() {
  const Clock::time_point now = Clock::now();
  for (int track = 1; track <= TrackCount(); ++track) {
    std::optional<Clock::time_point>& started = m_started[static_cast<std::size_t>(track - 1)];
    if (!started && m_statusOf(track).state == TrackState::Encoding) started = now;
  }
}

// Speed in multiples of real time, of the track's audio over the time it
// was encoding; a dash when that time is too short to measure or was never seen.
std::string ProgressPrinter::SpeedText(int track) const {
  const std::optional<Clock::time_point>& started = m_started[static_cast<std::size_t>(track - 1)];
  const auto elapsed = started ? Clock::now() - *started : Clock::duration::zero();
  if (elapsed < kShortestMeasuredInterval) return "     -";
  char text[32];
  std::snprintf(text, sizeof text, "%6.1fx", m_trackSeconds[static_cast<std::size_t>(track - 1)] / std::chrono::duration<double>(elapsed).count());
  return text;
}

void ProgressPrinter::EndTrack(int track, int kind) {
  m_ended[static_cast<std::size_t>(track - 1)] = true;
  const std::string outcome = kind == PROGRESS_TRACK_DONE     ? "100%  " + SpeedText(track)
                              : kind == PROGRESS_TRACK_FAILED ? Translated("ProgressPrinter", "failed")
                                                              : Translated("ProgressPrinter", "skipped");
  EraseRunningLines();
  std::fprintf(m_out, "%s  %s\n", TrackCounter(track).c_str(), outcome.c_str());
  if (m_isTerminal) DrawRunningLines();
}

std::string ProgressPrinter::TrackCounter(int track) const {
  return Substituted(Translated("ProgressPrinter", "track %1/%2"), {std::to_string(track), std::to_string(TrackCount())});
}

// The cursor goes back up over the running lines, which are cleared.
void ProgressPrinter::EraseRunningLines() {
  if (m_drawnLines > 0) std::fprintf(m_out, "\033[%dA\r\033[J", m_drawnLines);
  m_drawnLines = 0;
}

void ProgressPrinter::DrawRunningLines() {
  for (int track = 1; track <= TrackCount(); ++track) {
    if (m_ended[static_cast<std::size_t>(track - 1)]) continue;
    const TrackStatus status = m_statusOf(track);
    if (!IsRunning(status)) continue;
    std::fprintf(m_out, "%s  %s\033[K\n", TrackCounter(track).c_str(), RunningText(status).c_str());
    ++m_drawnLines;
  }
  m_lastDraw = Clock::now();
}
