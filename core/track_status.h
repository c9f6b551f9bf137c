#pragma once

#include "core/track_failure.h"

// Where a track stands in a conversion. Later work adds states (reading and
// encoding separately) without changing the progress kinds.
enum class TrackState { Waiting, Ripping, Done, Failed, Skipped };

// The per-track record that travels beside each progress report.
struct TrackStatus {
  TrackState state = TrackState::Waiting;
  int percent = 0;
  TrackFailure reason = TrackFailure::None;
};
