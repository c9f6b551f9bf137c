/*
 * Runs a checksummer over each audio track as the rip feeds it. A track start opens m_current,
 * chunks go into it, and the end of the track's data files its result in m_done, where Of looks it
 * up. During a data track or between tracks m_current is empty, so chunks have no effect. A new
 * lane keeps the track layout but starts without results, and JoinLane collects what it made.
 */
#include "verify/disc_checksums.h"

DiscChecksums::DiscChecksums(const DiscToc& toc) {
  for (const DiscToc::Track& track : toc.tracks) {
    m_audio.push_back(track.isAudio);
    if (!track.isAudio) continue;
    const int number = static_cast<int>(m_audio.size());
    if (m_nFirstAudio == 0) m_nFirstAudio = number;
    m_nLastAudio = number;
  }
}

void DiscChecksums::OnTrackStart(int track) {
  // A track begun again loses its earlier result, so abandoning the second read leaves none.
  m_done.erase(track);
  m_current.reset();
  m_nCurrentTrack = track;
  const bool isAudio = track >= 1 && track <= static_cast<int>(m_audio.size()) && m_audio[track - 1];
  if (isAudio) m_current.emplace(track == m_nFirstAudio, track == m_nLastAudio);
}

void DiscChecksums::OnAudioChunk(const std::uint8_t* data, std::size_t size) {
  if (m_current) m_current->Add(data, size);
}

void DiscChecksums::OnTrackDataEnd() {
  if (m_current) m_done[m_nCurrentTrack] = m_current->Result();
  m_current.reset();
}

void DiscChecksums::OnTrackAbandoned() { m_current.reset(); }

std::unique_ptr<TrackAudioObserver> DiscChecksums::NewLane() const {
  auto lane = std::make_unique<DiscChecksums>(*this);
  lane->m_current.reset();
  lane->m_done.clear();
  return lane;
}

void DiscChecksums::JoinLane(TrackAudioObserver& lane) {
  // merge moves only track numbers missing here; a result already held stays.
  m_done.merge(static_cast<DiscChecksums&>(lane).m_done);
}

std::optional<TrackChecksums> DiscChecksums::Of(int track) const {
  const auto found = m_done.find(track);
  if (found == m_done.end()) return std::nullopt;
  return found->second;
}
