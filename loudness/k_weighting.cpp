/*
 * Derives the coefficients of both filter stages from analogue parameters by the bilinear
 * transform. The work is done once, on the first call of ForCdAudio, and later calls share the
 * result.
 */
#include "loudness/k_weighting.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kSampleRate = 44100;

// The analogue prototypes whose bilinear transforms at 48 kHz are the
// coefficients BS.1770 tabulates; at 44.1 kHz they give the same response.
constexpr double kShelfHertz = 1681.974450955533;
constexpr double kShelfGainDb = 3.999843853973347;
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfBandExponent = 0.4996667741545416;
constexpr double kHighPassHertz = 38.13547087602444;
constexpr double kHighPassQ = 0.5003270373238773;

// The bilinear transform bends the frequency axis; the tangent makes the digital filter match the
// analogue one at this frequency.
double Prewarped(double hertz) { return std::tan(std::numbers::pi * hertz / kSampleRate); }

KWeighting::Coefficients Derived() {
  KWeighting::Coefficients c{};
  const double k = Prewarped(kShelfHertz);
  const double vh = std::pow(10.0, kShelfGainDb / 20);
  const double vb = std::pow(vh, kShelfBandExponent);
  const double a0 = 1 + k / kShelfQ + k * k;
  // Dividing by a0 makes the leading denominator coefficient 1, as Advance assumes. The full-scale
  // factor belongs in the numerator alone, since the fed-back outputs are already scaled.
  c.shelfB0 = (vh + vb * k / kShelfQ + k * k) / a0 / KWeighting::kFullScale;
  c.shelfB1 = 2 * (k * k - vh) / a0 / KWeighting::kFullScale;
  c.shelfB2 = (vh - vb * k / kShelfQ + k * k) / a0 / KWeighting::kFullScale;
  c.shelfA1 = 2 * (k * k - 1) / a0;
  c.shelfA2 = (1 - k / kShelfQ + k * k) / a0;

  const double kh = Prewarped(kHighPassHertz);
  const double h0 = 1 + kh / kHighPassQ + kh * kh;
  // h0 divides just the denominator, because Filter applies the numerator 1, -2, 1 unscaled.
  c.highPassA1 = 2 * (kh * kh - 1) / h0;
  c.highPassA2 = (1 - kh / kHighPassQ + kh * kh) / h0;
  return c;
}

}  // namespace

const KWeighting::Coefficients& KWeighting::ForCdAudio() {
  static const Coefficients coefficients = Derived();
  return coefficients;
}
