#pragma once

#include <cstdint>

// What every adapter does between two blocks of a track's audio: tells the
// track's status how far the encoding got (only when the percentage moves,
// so a long track costs no more reports than a short one) and learns
// whether the conversion was asked to stop. One per track being encoded.
class TrackEncodingMonitor {
 public:
  explicit TrackEncodingMonitor(int track) : m_nTrack(track) {}

  // done of total units (frames, bytes) are encoded. False when the
  // conversion is stopping: the adapter then fails its track with
  // TrackFailure::Stopped.
  bool KeepEncoding(std::uint64_t done, std::uint64_t total);

 private:
  int m_nTrack;
  int m_nLastPercent = -1;
};
