#pragma once

#include <array>
#include <cstddef>
#include <vector>

// The gating blocks of BS.1770: 400 ms of K-weighted audio, a new one every
// 100 ms. It is given the energy of each 100 ms in turn and keeps the mean
// energy of every whole block that passes the absolute gate (-70 LUFS);
// what a track ends with that fills no block is not measured.
class GatingBlocks {
 public:
  // The K-weighted frames in 100 ms at 44.1 kHz.
  static constexpr std::size_t kFramesPerStep = 4410;

  // The sum over one step's frames of their channels' squared samples.
  void AddStep(double energySum);

  // The loudness in LUFS of the blocks of several measurements as one
  // programme, after the relative gate; minus infinity when no block passes.
  static double GatedLoudness(const std::vector<const GatingBlocks*>& measurements);

 private:
  static constexpr std::size_t kStepsPerBlock = 4;

  // The mean energy of the blocks at or above the threshold; zero when none is.
  static double MeanEnergyFrom(const std::vector<const GatingBlocks*>& measurements, double threshold);

  std::array<double, kStepsPerBlock> m_lastSteps{};
  std::size_t m_steps = 0;
  std::vector<double> m_blockEnergies;
};
