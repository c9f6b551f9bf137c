/*
 * Turns a count of finished units into a whole percentage and relays the run's stop request.
 */
#include "encoders/track_encoding_monitor.h"

#include <algorithm>

#include "core/encoding_run.h"

bool TrackEncodingMonitor::KeepEncoding(std::uint64_t done, std::uint64_t total) {
  // A track with no units counts as finished, which also avoids dividing by zero.
  const int percent = total == 0 ? 100 : static_cast<int>(std::min(done, total) * 100 / total);
  if (percent != m_nLastPercent) m_run.ReportTrackEncoding(m_nTrack, percent);
  m_nLastPercent = percent;
  return !m_run.StopRequested();
}
