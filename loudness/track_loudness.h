#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The EBU R 128 measurement of one track of CD audio (16-bit little-endian
// stereo at 44.1 kHz), fed in pieces of any size as the track is read.
class TrackLoudness {
 public:
  TrackLoudness();
  ~TrackLoudness();
  TrackLoudness(const TrackLoudness&) = delete;
  TrackLoudness& operator=(const TrackLoudness&) = delete;

  // False when the measurement could not be set up or refused audio: its
  // figures then mean nothing.
  bool IsValid() const { return m_valid; }

  void Add(const std::uint8_t* data, std::size_t size);

  // Integrated loudness in LUFS; minus infinity for silence or audio too
  // short to hold one 400 ms block, NaN when not valid.
  double IntegratedLoudness() const;
  // The highest sample magnitude, 1.0 being full scale; NaN when not valid.
  double SamplePeak() const;

  // The integrated loudness of several tracks as one programme: the gating
  // runs over all their blocks together, not over their averages. NaN when
  // there are none or one is not valid.
  static double IntegratedLoudness(const std::vector<const TrackLoudness*>& tracks);

 private:
  struct State;
  void AddFrames(const std::uint8_t* data, std::size_t frames);

  std::unique_ptr<State> m_state;
  bool m_valid = false;
  // A frame is 4 bytes; a piece may end inside one.
  std::uint8_t m_partialFrame[4] = {};
  std::size_t m_partialBytes = 0;
};
