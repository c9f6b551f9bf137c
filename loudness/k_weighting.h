#pragma once

// A frame of two channels, one in each lane, so that one vector operation
// filters both: the filter's cost is in how many operations it takes.
using StereoSample = double __attribute__((vector_size(2 * sizeof(double))));

// The K-weighting of ITU-R BS.1770 for stereo at 44.1 kHz: a high shelf of
// about +4 dB for the head's effect, then a high-pass that leaves out what
// lies under about 40 Hz.
class KWeighting {
 public:
  KWeighting();

  // Of 16-bit samples as they are: the shelf's numerator also scales them to
  // full scale, which as a power of two changes no bit of the result.
  StereoSample Filter(StereoSample samples) { return m_highPass.Step(m_shelf.Step(samples)); }

 private:
  struct Shelf {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    StereoSample x1{}, x2{}, y1{}, y2{};

    StereoSample Step(StereoSample x) {
      const StereoSample y = (b0 * x + b1 * x1 + b2 * x2 - a2 * y2) - a1 * y1;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      return y;
    }
  };

  // Its numerator is 1, -2, 1: additions do it.
  struct HighPass {
    double a1 = 0, a2 = 0;
    StereoSample x1{}, x2{}, y1{}, y2{};

    StereoSample Step(StereoSample x) {
      const StereoSample y = (x - 2 * x1 + x2 - a2 * y2) - a1 * y1;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      return y;
    }
  };

  Shelf m_shelf;
  HighPass m_highPass;
};
