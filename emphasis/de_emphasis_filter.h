#pragma once

#include <cstddef>
#include <cstdint>

// Undoes a CD's 50/15 µs pre-emphasis: the first-order shelf
// (1 + s·15 µs) / (1 + s·50 µs), unity at 0 Hz and about -9.5 dB at the top
// of the band, made digital by the bilinear transform at 44.1 kHz. Each
// channel keeps its state from one call to the next, so a track is filtered
// in pieces of any size as one signal.
class DeEmphasisFilter {
 public:
  static constexpr int kChannels = 2;

  DeEmphasisFilter();

  // Interleaved 16-bit stereo, in place; rounded, and clipped at full scale.
  void Process(std::int16_t* samples, std::size_t frames);

 private:
  double m_b0;
  double m_b1;
  double m_a1;
  double m_lastIn[kChannels] = {};
  double m_lastOut[kChannels] = {};
};
