/*
 * Turns step energies into overlapping block energies and averages those that pass two gates.
 * AddStep applies the absolute gate as audio arrives; GatedLoudness applies the relative one
 * afterwards, over the stored blocks of the given measurements together.
 */
#include "loudness/gating_blocks.h"

#include <cmath>

namespace {

constexpr double kAbsoluteGateLufs = -70;
constexpr double kRelativeGateLu = -10;

double LoudnessOf(double energy) { return -0.691 + 10 * std::log10(energy); }

double EnergyOf(double lufs) { return std::pow(10.0, (lufs + 0.691) / 10); }

}  // namespace

double GatingBlocks::MeanEnergyFrom(const std::vector<const GatingBlocks*>& measurements, double threshold) {
  double sum = 0;
  std::size_t count = 0;
  for (const GatingBlocks* blocks : measurements) {
    for (const double energy : blocks->m_blockEnergies) {
      if (energy < threshold) continue;
      sum += energy;
      ++count;
    }
  }
  return count > 0 ? sum / static_cast<double>(count) : 0;
}

void GatingBlocks::AddStep(double energySum) {
  m_lastSteps[m_steps % kStepsPerBlock] = energySum;
  // The first three steps complete no block; from the fourth on, each step ends one, so ten steps
  // make seven blocks.
  if (++m_steps < kStepsPerBlock) return;
  double sum = 0;
  for (const double step : m_lastSteps) sum += step;
  const double energy = sum / (kFramesPerStep * kStepsPerBlock);
  if (energy >= EnergyOf(kAbsoluteGateLufs)) m_blockEnergies.push_back(energy);
}

double GatingBlocks::GatedLoudness(const std::vector<const GatingBlocks*>& measurements) {
  const double ungated = MeanEnergyFrom(measurements, 0);
  if (ungated <= 0) return -INFINITY;
  // -10 LU is a factor of 0.1 in energy: an ungated mean of 0.02 puts the threshold at 0.002.
  const double gated = MeanEnergyFrom(measurements, ungated * std::pow(10.0, kRelativeGateLu / 10));
  return gated > 0 ? LoudnessOf(gated) : -INFINITY;
}
