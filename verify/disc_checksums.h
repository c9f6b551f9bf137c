#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "verify/disc_toc.h"
#include "core/track_audio_observer.h"
#include "verify/track_checksummer.h"
#include "verify/track_checksums.h"

// The checksums of a disc's audio tracks as a rip reads them. The first and
// the last audio track of the table of contents leave out AccurateRip's
// samples at the disc's ends; the data track of an Enhanced CD is not an
// end of the audio.
//
// Fed on the rip's thread; read its results once the rip has ended.
class DiscChecksums final : public TrackAudioObserver {
 public:
  explicit DiscChecksums(const DiscToc& toc);

  void OnTrackStart(int track) override;
  void OnAudioChunk(const std::uint8_t* data, std::size_t size) override;
  void OnTrackDataEnd() override;
  void OnTrackAbandoned() override;
  std::unique_ptr<TrackAudioObserver> NewLane() const override;
  void JoinLane(TrackAudioObserver& lane) override;

  // Nothing for a data track, a track not read to its end, or one abandoned.
  std::optional<TrackChecksums> Of(int track) const;

 private:
  std::vector<bool> m_audio;  // by track number less one
  int m_nFirstAudio = 0;
  int m_nLastAudio = 0;
  int m_nCurrentTrack = 0;
  std::optional<TrackChecksummer> m_current;
  std::map<int, TrackChecksums> m_done;
};
