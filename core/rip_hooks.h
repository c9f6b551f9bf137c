#pragma once

#include <cstdint>
#include <functional>

#include "codecs/wav/wave_format.h"
#include "core/track_failure.h"


// Progress kinds, the first argument of OnProgress.
enum ProgressKind {
  PROGRESS_TRACK_DONE = 1,    // value: the track number
  PROGRESS_ALL_DONE = 2,      // value: 0; always the last report of a run
  PROGRESS_POSITION = 3,      // value: the run's percent, 0 to 100
  PROGRESS_TRACK_FAILED = 4,  // value: the track number; sent instead of TRACK_DONE
  PROGRESS_TRACK_SKIPPED = 5, // value: the track number of a data track, which holds no music
  // value: how fast the MP3 module encodes, as a multiple of real time
  // moved into the upper half of 0 to 100
  PROGRESS_ENCODING_SPEED = 6,
};

using ProgressSlot = std::function<void(int kind, int value)>;

// The hook slots a run calls, each empty or set. They are set before the
// run starts and only read while it lasts. OnTrackDone runs on an encoder
// thread, at the same time as the reading and as OnTrackDone for other
// tracks; every other hook runs on the reading thread, and OnProgress on
// any of them.
struct RipHookSlots {
  std::function<void(const WaveFormatEx* format, std::uint64_t dataSize)> OnTrackFormat;
  std::function<void(int track)> OnTrackStart;
  std::function<void(const std::uint8_t* data, int size)> OnAudioChunk;
  std::function<void()> OnTrackDataEnd;
  std::function<void(int track, int unused)> OnTrackDone;
  ProgressSlot OnProgress;
  // Instead of OnTrackDataEnd when the track failed while it was being read:
  // a streaming encoder must not finish a file that is missing audio.
  std::function<void(int track)> OnTrackAbandoned;
};
