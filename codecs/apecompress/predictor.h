#pragma once

#include <cstdint>

// The per-channel predictor of Monkey's Audio (versions 3950 and later, all
// levels): a fixed first-order filter, then a sign-sign adaptive filter over
// the channel's own past and the other channel's recent values.
class CPredictor {
 public:
  // Starts a new frame.
  void Reset() { *this = CPredictor(); }

  // The residual of `sample` given `crossSample`, the other channel's input
  // as the format pairs them (see CFrameEncoder).
  std::int32_t Compress(std::int32_t sample, std::int32_t crossSample);

 private:
  static std::int32_t FirstOrderFilter(std::int32_t input, std::int32_t& previousInput);
  // Sign-sign step of every weight towards a smaller residual (none for 0).
  void AdaptWeights(std::int32_t direction);

  std::int32_t m_previousSample = 0;
  std::int32_t m_previousCrossSample = 0;
  // Own history: last filtered value, then the last three differences.
  std::int32_t m_history[4] = {};
  // Cross history: current filtered value, then the last four differences.
  std::int32_t m_crossHistory[5] = {};
  std::int32_t m_weights[4] = {360, 317, -109, 98};
  std::int32_t m_crossWeights[5] = {};
};
