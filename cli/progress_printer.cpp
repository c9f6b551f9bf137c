#include "cli/progress_printer.h"

#include <algorithm>

#include "core/cd_drive.h"
#include "core/rip_hooks.h"
#include "core/rip_worker.h"

namespace {

constexpr double kSectorsPerSecond = 75.0;
// Shorter intervals than this measure the clock, not the rip.
constexpr std::chrono::milliseconds kShortestMeasuredInterval{200};
// Reports come with every chunk read; a terminal is redrawn at most this often.
constexpr std::chrono::milliseconds kRedrawInterval{100};

double TrackSeconds(int track) {
  const CCdDrive& drive = CCdDrive::GetInstance();
  return (drive.GetTrackLastSector(track) - drive.GetTrackFirstSector(track) + 1) / kSectorsPerSecond;
}

bool IsRunning(const TrackStatus& status) {
  return status.state == TrackState::Ripping || status.state == TrackState::Encoding;
}

std::string RunningText(const TrackStatus& status) {
  char text[32];
  if (status.state == TrackState::Encoding) {
    std::snprintf(text, sizeof text, "encoding %3d%%", status.percent);
  } else if (status.percent < 100) {
    std::snprintf(text, sizeof text, "reading  %3d%%", status.percent);
  } else {
    std::snprintf(text, sizeof text, "waiting to encode");
  }
  return text;
}

}  // namespace

void ProgressPrinter::Begin(int trackCount, std::FILE* out, bool isTerminal) {
  const std::lock_guard lock(s_lock);
  s_out = out;
  s_isTerminal = isTerminal;
  s_trackCount = trackCount;
  s_started.assign(static_cast<std::size_t>(std::max(trackCount, 0)), std::nullopt);
  s_ended.assign(static_cast<std::size_t>(std::max(trackCount, 0)), false);
  s_drawnLines = 0;
  s_lastDraw = {};
}

void ProgressPrinter::OnProgress(int kind, int value) {
  const std::lock_guard lock(s_lock);
  NoteRunningTracks();
  switch (kind) {
    case PROGRESS_POSITION:
      if (s_isTerminal && Clock::now() - s_lastDraw >= kRedrawInterval) {
        EraseRunningLines();
        DrawRunningLines();
      }
      break;
    case PROGRESS_TRACK_DONE:
    case PROGRESS_TRACK_FAILED:
    case PROGRESS_TRACK_SKIPPED:
      // An adapter may report a track before the worker does: the first
      // report of a track ends its line.
      if (value >= 1 && value <= s_trackCount && !s_ended[static_cast<std::size_t>(value - 1)]) EndTrack(value, kind);
      break;
    case PROGRESS_ALL_DONE:
      EraseRunningLines();
      break;
    default:
      break;
  }
  std::fflush(s_out);
}

// A track's speed is timed from when a report first finds it running.
void ProgressPrinter::NoteRunningTracks() {
  const Clock::time_point now = Clock::now();
  for (int track = 1; track <= s_trackCount; ++track) {
    std::optional<Clock::time_point>& started = s_started[static_cast<std::size_t>(track - 1)];
    if (!started && IsRunning(GetTrackStatus(track))) started = now;
  }
}

// Speed in multiples of real time, of the track's audio over the time it
// ran; a dash when that time is too short to measure or was never seen.
std::string ProgressPrinter::SpeedText(int track) {
  const std::optional<Clock::time_point>& started = s_started[static_cast<std::size_t>(track - 1)];
  const auto elapsed = started ? Clock::now() - *started : Clock::duration::zero();
  if (elapsed < kShortestMeasuredInterval) return "     -";
  char text[32];
  std::snprintf(text, sizeof text, "%6.1fx", TrackSeconds(track) / std::chrono::duration<double>(elapsed).count());
  return text;
}

void ProgressPrinter::EndTrack(int track, int kind) {
  s_ended[static_cast<std::size_t>(track - 1)] = true;
  const std::string outcome = kind == PROGRESS_TRACK_DONE     ? "100%  " + SpeedText(track)
                              : kind == PROGRESS_TRACK_FAILED ? "failed"
                                                              : "skipped";
  EraseRunningLines();
  std::fprintf(s_out, "track %d/%d  %s\n", track, s_trackCount, outcome.c_str());
  if (s_isTerminal) DrawRunningLines();
}

// The cursor goes back up over the running lines, which are cleared.
void ProgressPrinter::EraseRunningLines() {
  if (s_drawnLines > 0) std::fprintf(s_out, "\033[%dA\r\033[J", s_drawnLines);
  s_drawnLines = 0;
}

void ProgressPrinter::DrawRunningLines() {
  for (int track = 1; track <= s_trackCount; ++track) {
    if (s_ended[static_cast<std::size_t>(track - 1)]) continue;
    const TrackStatus status = GetTrackStatus(track);
    if (!IsRunning(status)) continue;
    std::fprintf(s_out, "track %d/%d  %s\033[K\n", track, s_trackCount, RunningText(status).c_str());
    ++s_drawnLines;
  }
  s_lastDraw = Clock::now();
}
