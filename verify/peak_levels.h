#pragma once

#include <map>
#include <memory>
#include <optional>

#include "core/track_audio_observer.h"

// The peak level of each track as a rip reads it: the largest magnitude of
// any of its 16-bit samples, either channel, from 0 to 32768.
//
// Fed on the rip's thread; read its results once the rip has ended.
class PeakLevels final : public TrackAudioObserver {
 public:
  static constexpr int kFullScale = 32768;

  void OnTrackStart(int track) override;
  void OnAudioChunk(const std::uint8_t* data, std::size_t size) override;
  void OnTrackDataEnd() override;
  void OnTrackAbandoned() override;
  std::unique_ptr<TrackAudioObserver> NewLane() const override { return std::make_unique<PeakLevels>(); }
  void JoinLane(TrackAudioObserver& lane) override { m_done.merge(static_cast<PeakLevels&>(lane).m_done); }

  // Nothing for a track not read to its end.
  std::optional<int> Of(int track) const;

 private:
  void OnWholeSamples(const std::uint8_t* data, std::size_t count);

  int m_nCurrentTrack = 0;
  int m_nPeak = 0;
  // The first byte of a sample that a chunk ended inside of.
  std::optional<std::uint8_t> m_pendingByte;
  std::map<int, int> m_done;
};
