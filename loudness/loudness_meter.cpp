/*
 * Measures one track at a time and works out gains on request from the finished measurements, kept
 * by track number. OnTrackStart opens a measurement, chunks feed it and OnTrackDataEnd files it;
 * an abandoned track is dropped and so counts in no gain.
 */
#include "loudness/loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// ReplayGain 2.0 brings music to -18 LUFS.
constexpr double kReferenceLufs = -18.0;

std::optional<ReplayGain> ReplayGainOf(double loudnessLufs, double peak) {
  // Silence gives minus infinity and an album without tracks NaN; neither can yield a gain.
  if (!std::isfinite(loudnessLufs) || !std::isfinite(peak)) return std::nullopt;
  // The gain is the distance to the reference: -23 LUFS gives +5 dB, -9 LUFS gives -9 dB.
  return ReplayGain{kReferenceLufs - loudnessLufs, peak};
}

}  // namespace

void LoudnessMeter::OnTrackStart(int track) {
  // A track read again replaces what an earlier reading measured.
  m_finished.erase(track);
  m_currentTrack = track;
  m_current = std::make_unique<TrackLoudness>(m_path);
}

void LoudnessMeter::OnAudioChunk(const std::uint8_t* data, std::size_t size) {
  if (m_current) m_current->Add(data, size);
}

void LoudnessMeter::OnTrackDataEnd() {
  if (!m_current) return;
  m_current->EndTrack();
  // The move leaves m_current null, so chunks before the next start are ignored.
  m_finished[m_currentTrack] = std::move(m_current);
}

void LoudnessMeter::OnTrackAbandoned() { m_current.reset(); }

std::optional<ReplayGain> LoudnessMeter::TrackGain(int track) const {
  const auto found = m_finished.find(track);
  if (found == m_finished.end()) return std::nullopt;
  return ReplayGainOf(found->second->IntegratedLoudness(), found->second->SamplePeak());
}

std::optional<ReplayGain> LoudnessMeter::AlbumGain() const {
  std::vector<const TrackLoudness*> tracks;
  double peak = 0;
  for (const auto& [track, loudness] : m_finished) {
    tracks.push_back(loudness.get());
    peak = std::max(peak, loudness->SamplePeak());
  }
  return ReplayGainOf(TrackLoudness::IntegratedLoudness(tracks), peak);
}
