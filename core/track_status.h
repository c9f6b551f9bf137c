#pragma once

#include "core/track_failure.h"

// Where a track stands in a conversion: read (Ripping), then encoded, then
// ended one way or another. The progress kinds do not change with it.
enum class TrackState { Waiting, Ripping, Encoding, Done, Failed, Skipped };

// The per-track record that travels beside each progress report.
struct TrackStatus {
  TrackState state = TrackState::Waiting;
  int percent = 0;  // of the reading while Ripping, of the encoding while Encoding
  TrackFailure reason = TrackFailure::None;
};
