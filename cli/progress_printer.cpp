#include "cli/progress_printer.h"

#include "core/cd_drive.h"
#include "core/rip_hooks.h"

namespace {

constexpr double kSectorsPerSecond = 75.0;
// Shorter intervals than this measure the clock, not the rip.
constexpr std::chrono::milliseconds kShortestMeasuredInterval{200};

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
}

void ProgressPrinter::OnProgress(int kind, int value) {
  // An adapter may report a track before the worker does: the first report
  // of a track finishes its line.
  const bool finishes = value >= s_currentTrack && value <= s_trackCount;
  switch (kind) {
    case PROGRESS_POSITION:
      ShowPosition(value);
      break;
    case PROGRESS_TRACK_DONE:
    case PROGRESS_TRACK_FAILED:
    case PROGRESS_TRACK_SKIPPED:
      if (finishes) FinishTrack(value, kind);
      break;
    default:
      break;
  }
}

// Speed in multiples of real time, of the track's audio handled so far;
// a dash until the interval since the track began is long enough to measure.
std::string ProgressPrinter::SpeedText(int percent) {
  const auto elapsed = std::chrono::steady_clock::now() - s_trackStart;
  const double audioSeconds = TrackSeconds(s_currentTrack) * percent / 100.0;
  if (elapsed < kShortestMeasuredInterval || audioSeconds <= 0) return "     -";
  char text[32];
  std::snprintf(text, sizeof text, "%6.1fx", audioSeconds / std::chrono::duration<double>(elapsed).count());
  return text;
}

void ProgressPrinter::ShowPosition(int percent) {
  if (!s_isTerminal || percent == s_percent) return;
  s_percent = percent;
  std::fprintf(s_out, "\rtrack %d/%d  %3d%%  %s ", s_currentTrack, s_trackCount, percent, SpeedText(percent).c_str());
  std::fflush(s_out);
}

void ProgressPrinter::FinishTrack(int track, int kind) {
  s_currentTrack = track;
  const std::string outcome = kind == PROGRESS_TRACK_DONE     ? "100%  " + SpeedText(100)
                              : kind == PROGRESS_TRACK_FAILED ? "failed"
                                                              : "skipped";
  std::fprintf(s_out, "%strack %d/%d  %s\n", s_isTerminal ? "\r\033[K" : "", track, s_trackCount, outcome.c_str());
  std::fflush(s_out);
  s_currentTrack = track + 1;
  s_percent = 0;
  s_trackStart = std::chrono::steady_clock::now();
}
