#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/track_status.h"

// Follows one conversion through its progress reports, which the rip's
// reading thread and its encoder threads all send. On a terminal it keeps
// one line per running track (reading, waiting for an encoder, encoding),
// redrawn below the lines of the tracks that have ended; elsewhere it
// writes one plain line per ended track.
class ProgressPrinter {
 public:
  using StatusSource = std::function<TrackStatus(int track)>;

  // trackSeconds: each track's length, index track - 1; statusOf gives a
  // track's record while the run lasts.
  ProgressPrinter(std::vector<double> trackSeconds, std::FILE* out, bool isTerminal, StatusSource statusOf);

  // A progress report of the run; safe from any thread.
  void OnProgress(int kind, int value);

 private:
  using Clock = std::chrono::steady_clock;

  int TrackCount() const { return static_cast<int>(m_trackSeconds.size()); }
  // "track 3/12".
  std::string TrackCounter(int track) const;
  void NoteEncodingTracks();
  void EndTrack(int track, int kind);
  void EraseRunningLines();
  void DrawRunningLines();
  std::string SpeedText(int track) const;

  const std::vector<double> m_trackSeconds;
  std::FILE* const m_out;
  const bool m_isTerminal;
  const StatusSource m_statusOf;
  std::mutex m_lock;  // over everything below
  std::vector<std::optional<Clock::time_point>> m_started;  // its encoding's start, index track - 1
  std::vector<bool> m_ended;                                // index track - 1
  int m_drawnLines = 0;
  Clock::time_point m_lastDraw;
};

class CCdDrive;

// Each track's length in seconds, index track - 1, as the printer takes it.
std::vector<double> TrackSeconds(const CCdDrive& drive);
