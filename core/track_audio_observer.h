#pragma once

#include <cstddef>
#include <cstdint>

// What listens to the audio of the tracks as a rip reads them, beside the
// encoders (checksums, loudness): the calls follow the reading, one track at
// a time, all on the thread that reads. Core knows only this interface.
class TrackAudioObserver {
 public:
  virtual ~TrackAudioObserver() = default;

  // Track is its number on the disc, from 1. A track read again (a re-read,
  // test and copy) starts over.
  virtual void OnTrackStart(int track) = 0;
  // Little-endian 16-bit stereo samples, as the drive gives them.
  virtual void OnAudioChunk(const std::uint8_t* data, std::size_t size) = 0;
  // The track's audio has been handed over whole.
  virtual void OnTrackDataEnd() = 0;
  // The track failed while it was read: what came is not the track.
  virtual void OnTrackAbandoned() = 0;
};
