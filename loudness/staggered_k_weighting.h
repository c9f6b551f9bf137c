#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "loudness/gating_blocks.h"
#include "loudness/k_weighting.h"

// The K-weighting with both stages in one vector of four lanes: the shelf on
// the frames of the current 100 ms step, the high-pass on the shelved frames
// of the step before, kept for it. Serial stages cost two chains of
// operations a frame; here one chain does both, and the high-pass never
// waits on the shelf. So the step sums come a step late, and the last
// step's comes from Drain. Runs only where the processor has AVX2 and FMA.
class StaggeredKWeighting {
 public:
  StaggeredKWeighting();

  // Frames at `offset` into the current step, ending within it: gives the
  // sum of the squared weighted samples at the same places of the step
  // before, and widens each channel's extremes by the new samples.
  double Weigh(const std::uint8_t* data, std::size_t offset, std::size_t frames, StereoSample& highest,
               StereoSample& lowest);
  // Once no audio follows: the rest of the step before from `offset`, the
  // high-pass run on over its shelved frames.
  double Drain(std::size_t offset);

 private:
  using FourLanes = double __attribute__((vector_size(4 * sizeof(double))));

  FourLanes m_b0{}, m_b1{}, m_b2{}, m_a1{}, m_a2{};
  FourLanes m_x1{}, m_x2{}, m_y1{}, m_y2{};
  // The step before's shelved frames, then the current step's as they come.
  std::vector<double> m_shelved = std::vector<double>(2 * GatingBlocks::kFramesPerStep);
};
