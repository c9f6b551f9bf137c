#pragma once

#include <map>
#include <memory>
#include <optional>

#include "core/track_audio_observer.h"
#include "loudness/track_loudness.h"
#include "tags/modern_tag_fields.h"

// Measures the ReplayGain of each track, and of the album, on the audio as a
// rip reads it: no second pass over the files. It is fed on the reading
// thread and read once the run has ended; it does not lock.
class LoudnessMeter : public TrackAudioObserver {
 public:
  explicit LoudnessMeter(KWeightingPath path = FastestKWeightingPath()) : m_path(path) {}

  void OnTrackStart(int track) override;
  void OnAudioChunk(const std::uint8_t* data, std::size_t size) override;
  void OnTrackDataEnd() override;
  void OnTrackAbandoned() override;
  std::unique_ptr<TrackAudioObserver> NewLane() const override { return std::make_unique<LoudnessMeter>(m_path); }
  // The album's value is found from every track's blocks when it is asked for.
  void JoinLane(TrackAudioObserver& lane) override {
    m_finished.merge(static_cast<LoudnessMeter&>(lane).m_finished);
  }

  // Empty for a track not read whole, and for one without measurable
  // loudness (silence, or under 0.4 s).
  std::optional<ReplayGain> TrackGain(int track) const;
  // Over every track read whole, as one programme; empty when none was or
  // they hold no measurable loudness.
  std::optional<ReplayGain> AlbumGain() const;

 private:
  KWeightingPath m_path;
  int m_currentTrack = 0;
  std::unique_ptr<TrackLoudness> m_current;
  std::map<int, std::unique_ptr<TrackLoudness>> m_finished;
};
