#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// What listens to the audio of the tracks as a rip reads them, beside the
// encoders (checksums, loudness): the calls follow the reading, one track at
// a time, all on the thread that reads. Core knows only this interface.
//
// A rip that reads stretches of an image on several threads at once feeds
// each stretch to a lane of its own (NewLane) and joins the lanes' tracks
// to the observer once every stretch is read.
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

  // An empty observer of the same kind, for another thread to feed with
  // other tracks; null where the observer has no lanes (its rip then reads
  // on one thread).
  virtual std::unique_ptr<TrackAudioObserver> NewLane() const { return nullptr; }
  // Takes over the tracks of a lane this observer made, once it is fed.
  virtual void JoinLane(TrackAudioObserver& lane) { (void)lane; }
};
