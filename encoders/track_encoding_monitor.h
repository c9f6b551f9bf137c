#pragma once

#include <cstdint>

class EncodingRun;

// What every adapter does between two blocks of a track's audio: tells the
// run how far the track's encoding got (only when the percentage moves, so
// a long track costs no more reports than a short one) and learns whether
// the run was asked to stop. One per track being encoded.
class TrackEncodingMonitor {
 public:
  TrackEncodingMonitor(EncodingRun& run, int track) : m_run(run), m_nTrack(track) {}

  // done of total units (frames, bytes) are encoded. False when the run is
  // stopping: the adapter then fails its track with TrackFailure::Stopped.
  bool KeepEncoding(std::uint64_t done, std::uint64_t total);

 private:
  EncodingRun& m_run;
  int m_nTrack;
  int m_nLastPercent = -1;
};
