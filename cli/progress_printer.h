#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Follows a conversion through the OnProgress slot, which the rip's reading
// thread and its encoder threads all call. On a terminal it keeps one line
// per running track (reading, waiting for an encoder, encoding), redrawn
// below the lines of the tracks that have ended; elsewhere it writes one
// plain line per ended track. The slot is a plain function, so there is one
// printer.
class ProgressPrinter {
 public:
  // Starts following a conversion of trackCount tracks, writing to out.
  static void Begin(int trackCount, std::FILE* out, bool isTerminal);
  // The slot for RipHooks.OnProgress and the adapters' progress slots.
  static void OnProgress(int kind, int value);

 private:
  using Clock = std::chrono::steady_clock;

  static void NoteRunningTracks();
  static void EndTrack(int track, int kind);
  static void EraseRunningLines();
  static void DrawRunningLines();
  static std::string SpeedText(int track);

  static inline std::mutex s_lock;  // over everything below
  static inline std::FILE* s_out = stderr;
  static inline bool s_isTerminal = false;
  static inline int s_trackCount = 0;
  static inline std::vector<std::optional<Clock::time_point>> s_started;  // index track - 1
  static inline std::vector<bool> s_ended;                                // index track - 1
  static inline int s_drawnLines = 0;
  static inline Clock::time_point s_lastDraw;
};
