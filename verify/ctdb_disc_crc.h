#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/track_audio_observer.h"

// The CUETools database's CRC-32 of a whole disc, computed as the rip reads
// its audio tracks, in any order and read again as often as needed.
//
// The database sums the audio from the first track's INDEX 01 to the
// lead-out, less its first 5880 samples (ten sectors) and its last 5880 +
// (length modulo 5880) samples, so that a pressing whose audio sits some
// samples earlier or later still has the same window inside its disc. The
// rip keeps the CRCs of the stretches around both window ends, so the sum of
// a window moved by any offset within kOffsetRange can be made afterwards.
class CtdbDiscCrc final : public TrackAudioObserver {
 public:
  static constexpr std::int64_t kStrideSamples = 5880;
  static constexpr std::int64_t kOffsetRange = 5 * 588;

  // Samples of each track as the rip reads it, by track number less one;
  // 0 for a data track.
  explicit CtdbDiscCrc(std::vector<std::int64_t> trackSamples);

  void OnTrackStart(int track) override;
  void OnAudioChunk(const std::uint8_t* data, std::size_t size) override;
  void OnTrackDataEnd() override;
  void OnTrackAbandoned() override;
  std::unique_ptr<TrackAudioObserver> NewLane() const override;
  void JoinLane(TrackAudioObserver& lane) override;

  // The window's CRC with the audio moved by offset samples (positive: the
  // window starts later); nothing until every audio track was read whole, or
  // for a disc too short to have the window.
  std::optional<std::uint32_t> At(std::int64_t offset) const;
  // Every audio track read whole, on a disc long enough for the window.
  bool Complete() const;
  // The offset, nearest to 0 first, at which the window's CRC is crc.
  std::optional<std::int64_t> OffsetOf(std::uint32_t crc) const;

 private:
  // CRCs of a track's audio from its start up to each sample of a stretch.
  struct Marks {
    std::int64_t firstSample = 0;
    std::vector<std::uint32_t> crcs;
  };
  struct Track {
    std::int64_t samples = 0;  // expected
    std::vector<Marks> marks;
    std::uint32_t crc = 0;
    std::uint64_t bytes = 0;
    bool whole = false;
  };

  bool HasWindow() const;
  std::uint32_t CrcBefore(std::size_t track) const;
  std::uint32_t WindowCrc(std::int64_t offset, std::uint32_t beforeLast) const;
  void Feed(Track& track, const std::uint8_t* data, std::size_t size);

  std::vector<Track> m_tracks;
  std::size_t m_firstAudio = 0;
  std::size_t m_lastAudio = 0;
  std::int64_t m_discSamples = 0;
  std::int64_t m_tailSamples = 0;
  Track* m_current = nullptr;
};
