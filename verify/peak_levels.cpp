#include "verify/peak_levels.h"

#include <cstdlib>

void PeakLevels::OnTrackStart(int track) {
  m_done.erase(track);
  m_nCurrentTrack = track;
  m_nPeak = 0;
}

void PeakLevels::OnAudioChunk(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + 1 < size; at += 2) {
    const auto sample = static_cast<std::int16_t>(data[at] | data[at + 1] << 8);
    m_nPeak = std::max(m_nPeak, std::abs(static_cast<int>(sample)));
  }
}

void PeakLevels::OnTrackDataEnd() { m_done[m_nCurrentTrack] = m_nPeak; }

void PeakLevels::OnTrackAbandoned() { m_nCurrentTrack = 0; }

std::optional<int> PeakLevels::Of(int track) const {
  const auto found = m_done.find(track);
  if (found == m_done.end()) return std::nullopt;
  return found->second;
}
