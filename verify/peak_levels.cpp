#include "verify/peak_levels.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Magnitude(std::uint8_t low, std::uint8_t high) {
  return std::abs(static_cast<int>(static_cast<std::int16_t>(low | high << 8)));
}

}  // namespace

void PeakLevels::OnTrackStart(int track) {
  m_done.erase(track);
  m_nCurrentTrack = track;
  m_nPeak = 0;
  m_pendingByte.reset();
}

void PeakLevels::OnAudioChunk(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  if (m_pendingByte && size > 0) {
    m_nPeak = std::max(m_nPeak, Magnitude(*m_pendingByte, data[at++]));
    m_pendingByte.reset();
  }
  for (; at + 1 < size; at += 2) m_nPeak = std::max(m_nPeak, Magnitude(data[at], data[at + 1]));
  if (at < size) m_pendingByte = data[at];
}

void PeakLevels::OnTrackDataEnd() { m_done[m_nCurrentTrack] = m_nPeak; }

void PeakLevels::OnTrackAbandoned() { m_nCurrentTrack = 0; }

std::optional<int> PeakLevels::Of(int track) const {
  const auto found = m_done.find(track);
  if (found == m_done.end()) return std::nullopt;
  return found->second;
}
