/*
 * Filters stereo samples with one pole and one zero, using coefficients worked out once in the
 * constructor.
 */
#include "emphasis/de_emphasis_filter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr double kPoleSeconds = 50e-6;
constexpr double kZeroSeconds = 15e-6;

}  // namespace

DeEmphasisFilter::DeEmphasisFilter() {
  const double k = 2.0 * kSampleRate;  // s = k (1 - 1/z) / (1 + 1/z)
  // Scales the feedback's leading coefficient to 1. The results are about 0.4294, -0.0597 and
  // -0.6303, and (b0 + b1) / (1 + a1) is 1 at 0 Hz.
  const double norm = 1.0 / (1.0 + k * kPoleSeconds);
  m_b0 = (1.0 + k * kZeroSeconds) * norm;
  m_b1 = (1.0 - k * kZeroSeconds) * norm;
  m_a1 = (1.0 - k * kPoleSeconds) * norm;
}

void DeEmphasisFilter::Process(std::int16_t* samples, std::size_t frames) {
  for (std::size_t frame = 0; frame < frames; ++frame) {
    for (int channel = 0; channel < kChannels; ++channel) {
      std::int16_t& sample = samples[frame * kChannels + static_cast<std::size_t>(channel)];
      const double in = sample;
      const double out = m_b0 * in + m_b1 * m_lastIn[channel] - m_a1 * m_lastOut[channel];
      m_lastIn[channel] = in;
      // Kept before rounding and clipping, so that neither error feeds back into later samples.
      m_lastOut[channel] = out;
      sample = static_cast<std::int16_t>(std::clamp(std::lround(out), -32768L, 32767L));
    }
  }
}
