#pragma once

#include <cstdint>

#include "platform/little_endian.h"

// A frame of two channels, one in each lane, so that one vector operation
// filters both: the filter's cost is in how many operations it takes.
using StereoSample = double __attribute__((vector_size(2 * sizeof(double))));

// The frame of CD audio at `frame`: 16-bit samples in the drive's byte
// order, whatever the machine's.
inline StereoSample StereoSampleAt(const std::uint8_t* frame) {
  return StereoSample{double(static_cast<std::int16_t>(GetLe16(frame))),
                      double(static_cast<std::int16_t>(GetLe16(frame + 2)))};
}

// The K-weighting of ITU-R BS.1770 for stereo at 44.1 kHz: a high shelf of
// about +4 dB for the head's effect, then a high-pass that leaves out what
// lies under about 40 Hz.
class KWeighting {
 public:
  // The magnitude of a full-scale 16-bit sample.
  static constexpr double kFullScale = 32768;

  // At 44.1 kHz; the shelf's numerator takes 16-bit samples as they are, and
  // the high-pass's numerator is 1, -2, 1.
  struct Coefficients {
    double shelfB0, shelfB1, shelfB2, shelfA1, shelfA2;
    double highPassA1, highPassA2;
  };
  static const Coefficients& ForCdAudio();

  // Of 16-bit samples as they are: the shelf's numerator also scales them to
  // full scale, which as a power of two changes no bit of the result.
  StereoSample Filter(StereoSample samples) {
    const Coefficients& c = m_coefficients;
    const StereoSample shelved = m_shelf.Advance(
        samples, c.shelfB0 * samples + c.shelfB1 * m_shelf.x1 + c.shelfB2 * m_shelf.x2, c.shelfA1, c.shelfA2);
    // The high-pass's numerator is 1, -2, 1: additions do it.
    return m_highPass.Advance(shelved, shelved - 2 * m_highPass.x1 + m_highPass.x2, c.highPassA1, c.highPassA2);
  }

 private:
  // A second-order section's past and its recursive part; each stage works
  // out its own feed-forward sum.
  struct Biquad {
    StereoSample x1{}, x2{}, y1{}, y2{};

    StereoSample Advance(StereoSample x, StereoSample feedForward, double a1, double a2) {
      const StereoSample y = (feedForward - a2 * y2) - a1 * y1;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      return y;
    }
  };

  Coefficients m_coefficients = ForCdAudio();
  Biquad m_shelf;
  Biquad m_highPass;
};
