#pragma once

#include <cstdint>

#include "core/track_failure.h"

// The format record of a track's temporary WAV file, field for field as its
// 18-byte format chunk holds it.
struct WaveFormatEx {
  std::uint16_t wFormatTag;
  std::uint16_t nChannels;
  std::uint32_t nSamplesPerSec;
  std::uint32_t nAvgBytesPerSec;
  std::uint16_t nBlockAlign;
  std::uint16_t wBitsPerSample;
  std::uint16_t cbSize;
};

// Progress kinds, the first argument of OnProgress.
enum ProgressKind {
  PROGRESS_TRACK_DONE = 1,    // value: the track number
  PROGRESS_ALL_DONE = 2,      // value: 0; always the last report of a run
  PROGRESS_POSITION = 3,      // value: 0 to 100
  PROGRESS_TRACK_FAILED = 4,  // value: the track number; sent instead of TRACK_DONE
  PROGRESS_TRACK_SKIPPED = 5, // value: the track number of a data track, which holds no music
};

using ProgressSlot = void (*)(int kind, int value);

// The hook slots the rip worker calls, each empty or set. They are written
// before a run starts and only read while it lasts; every hook runs on the
// worker's thread.
struct RipHookSlots {
  void (*OnTrackFormat)(const WaveFormatEx* format, int dataSize);
  void (*OnTrackStart)(int track);
  void (*OnAudioChunk)(const std::uint8_t* data, int size);
  void (*OnTrackDataEnd)();
  void (*OnTrackDone)(int track, int unused);
  ProgressSlot OnProgress;
  // Instead of OnTrackDataEnd when the track failed while it was being read:
  // a streaming encoder must not finish a file that is missing audio.
  void (*OnTrackAbandoned)(int track);
};

extern RipHookSlots RipHooks;

// Empties every slot but OnProgress.
void ClearFormatHooks();

// A hook that could not do its part for the track calls this; the worker then
// reports the track failed instead of done. The first reason given stands.
void ReportTrackFailed(int track, TrackFailure reason);
