#include "cli/progress_printer.h"

#include "core/cd_drive.h"
#include "core/rip_hooks.h"

namespace {

constexpr double kSectorsPerSecond = 75.0;

double TrackSeconds(int track) {
  const CCdDrive& drive = CCdDrive::GetInstance();
  return (drive.GetTrackLastSector(track) - drive.GetTrackFirstSector(track) + 1) / kSectorsPerSecond;
}

}  // namespace

void ProgressPrinter::Begin(int trackCount, std::FILE* out, bool isTerminal) {
  s_out = out;
  s_isTerminal = isTerminal;
  s_trackCount = trackCount;
  s_currentTrack = 1;
  s_percent = 0;
  s_trackStart = std::chrono::steady_clock::now();
  s_states.assign(static_cast<std::size_t>(trackCount), TrackState::Pending);
}

void ProgressPrinter::OnProgress(int kind, int value) {
  switch (kind) {
    case PROGRESS_POSITION:
      ShowPosition(value);
      break;
    case PROGRESS_TRACK_DONE:
    case PROGRESS_TRACK_FAILED:
      if (value < 1 || value > s_trackCount) break;
      // An adapter may report a track before the worker does; a failure
      // from either stands.
      if (s_states[static_cast<std::size_t>(value - 1)] != TrackState::Failed) {
        s_states[static_cast<std::size_t>(value - 1)] =
            kind == PROGRESS_TRACK_FAILED ? TrackState::Failed : TrackState::Done;
      }
      if (value >= s_currentTrack) FinishTrack(value);
      break;
    default:
      break;
  }
}

ProgressPrinter::TrackState ProgressPrinter::StateOf(int track) {
  return track >= 1 && track <= s_trackCount ? s_states[static_cast<std::size_t>(track - 1)] : TrackState::Pending;
}

// Speed in multiples of real time, of the track's audio handled so far.
double ProgressPrinter::Speed(int percent) {
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - s_trackStart;
  return elapsed.count() > 0 ? TrackSeconds(s_currentTrack) * percent / 100.0 / elapsed.count() : 0.0;
}

void ProgressPrinter::ShowPosition(int percent) {
  if (!s_isTerminal || percent == s_percent) return;
  s_percent = percent;
  std::fprintf(s_out, "\rtrack %d/%d  %3d%%  %6.1fx ", s_currentTrack, s_trackCount, percent, Speed(percent));
  std::fflush(s_out);
}

void ProgressPrinter::FinishTrack(int track) {
  s_currentTrack = track;
  std::fprintf(s_out, "%strack %d/%d  100%%  %6.1fx\n", s_isTerminal ? "\r" : "", track, s_trackCount, Speed(100));
  std::fflush(s_out);
  s_currentTrack = track + 1;
  s_percent = 0;
  s_trackStart = std::chrono::steady_clock::now();
}
