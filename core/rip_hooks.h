#pragma once

#include <cstdint>

#include "codecs/wav/wave_format.h"
#include "core/track_failure.h"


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
// before a run starts and only read while it lasts. OnTrackDone runs on an
// encoder thread, at the same time as the reading and as OnTrackDone for
// other tracks; every other hook runs on the reading thread, and
// OnProgress on any of them.
struct RipHookSlots {
  void (*OnTrackFormat)(const WaveFormatEx* format, std::uint64_t dataSize);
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
// Safe from any thread while the track has not ended.
void ReportTrackFailed(int track, TrackFailure reason);

// An encoder tells how far it got with a track (0 to 100); the track's
// status shows it as encoding. Safe from any thread.
void ReportTrackEncoding(int track, int percent);

// True when sectors of the track stayed unreadable and were written as
// silence (only a drive's track reaches an encoder so): its file must not
// pass for a good copy. Safe from any thread.
bool TrackHasSilencedSectors(int track);

// True once the current conversion was asked to stop. An encoder checks it
// between blocks and fails its track with TrackFailure::Stopped. Safe from
// any thread.
bool RipStopRequested();
