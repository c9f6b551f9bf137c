/*
 * Runs the shelf in lanes 0 and 1 and the high-pass in lanes 2 and 3, one step behind. The two
 * meet in m_shelved, where a frame's place holds the previous step's value until the new one
 * replaces it. Calls therefore have to go through a step's offsets in order, and Drain ends the
 * track.
 */
#include "loudness/staggered_k_weighting.h"

#include <array>

// Elsewhere the path is never chosen, but the file must still build.
#if defined(__x86_64__)
#define WITH_AVX2_AND_FMA __attribute__((target("avx2,fma")))
#else
#define WITH_AVX2_AND_FMA
#endif

StaggeredKWeighting::StaggeredKWeighting() {
  const KWeighting::Coefficients& c = KWeighting::ForCdAudio();
  // The high-pass lanes carry its numerator 1, -2, 1, so one expression in Weigh serves both
  // stages.
  m_b0 = FourLanes{c.shelfB0, c.shelfB0, 1, 1};
  m_b1 = FourLanes{c.shelfB1, c.shelfB1, -2, -2};
  m_b2 = FourLanes{c.shelfB2, c.shelfB2, 1, 1};
  m_a1 = FourLanes{c.shelfA1, c.shelfA1, c.highPassA1, c.highPassA1};
  m_a2 = FourLanes{c.shelfA2, c.shelfA2, c.highPassA2, c.highPassA2};
}

WITH_AVX2_AND_FMA double StaggeredKWeighting::Weigh(const std::uint8_t* data, std::size_t offset, std::size_t frames,
                                                   StereoSample& highest, StereoSample& lowest) {
  // On copies, so that the state stays in registers: the audio's bytes could
  // alias the members for all the compiler knows.
  const FourLanes b0 = m_b0, b1 = m_b1, b2 = m_b2, a1 = m_a1, a2 = m_a2;
  FourLanes x1 = m_x1, x2 = m_x2, y1 = m_y1, y2 = m_y2;
  FourLanes sum{};
  StereoSample high = highest;
  StereoSample low = lowest;
  double* shelved = m_shelved.data() + 2 * offset;
  for (std::size_t i = 0; i < frames; ++i, data += 4, shelved += 2) {
    const StereoSample samples = StereoSampleAt(data);
    high = high > samples ? high : samples;
    low = low < samples ? low : samples;
    // The old shelved frame has to be read here, before this round's output overwrites the same
    // place.
    const FourLanes x{samples[0], samples[1], shelved[0], shelved[1]};
    const FourLanes y = ((b0 * x + b1 * x1 + b2 * x2) - a2 * y2) - a1 * y1;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    shelved[0] = y[0];
    shelved[1] = y[1];
    sum += y * y;
  }
  m_x1 = x1;
  m_x2 = x2;
  m_y1 = y1;
  m_y2 = y2;
  highest = high;
  lowest = low;
  // Lanes 2 and 3 hold the fully weighted output; the squares in lanes 0 and 1 are of shelved
  // audio alone and are left out.
  return sum[2] + sum[3];
}

double StaggeredKWeighting::Drain(std::size_t offset) {
  static const std::array<std::uint8_t, 4 * GatingBlocks::kFramesPerStep> kSilence{};
  StereoSample unusedHighest{};
  StereoSample unusedLowest{};
  // Silence feeds the shelf while the high-pass finishes: at offset 1000, the remaining 3410
  // frames are run.
  return Weigh(kSilence.data(), offset, GatingBlocks::kFramesPerStep - offset, unusedHighest, unusedLowest);
}
