#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// Follows a conversion through the OnProgress slot. On a terminal it redraws
// one line for the track being ripped (track, percentage, speed); elsewhere
// it writes one plain line per finished track. The slot is a plain
// function, so there is one printer.
class ProgressPrinter {
 public:
  // Starts following a conversion of trackCount tracks, writing to out.
  static void Begin(int trackCount, std::FILE* out, bool isTerminal);
  // The slot for RipHooks.OnProgress and the adapters' progress slots.
  static void OnProgress(int kind, int value);

 private:
  static void ShowPosition(int percent);
  static void FinishTrack(int track, int kind);
  static std::string SpeedText(int percent);

  static inline std::FILE* s_out = stderr;
  static inline bool s_isTerminal = false;
  static inline int s_trackCount = 0;
  static inline int s_currentTrack = 1;
  static inline int s_percent = 0;
  static inline std::chrono::steady_clock::time_point s_trackStart;
};
