#include "codecs/apecompress/predictor.h"

namespace {

// Arithmetic that wraps modulo 2^32, as the decoders compute it.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

template <int N>
std::int32_t WrapDot(const std::int32_t (&weights)[N], const std::int32_t (&values)[N]) {
  std::uint32_t sum = 0;
  for (int k = 0; k < N; ++k) {
    sum += static_cast<std::uint32_t>(weights[k]) * static_cast<std::uint32_t>(values[k]);
  }
  return static_cast<std::int32_t>(sum);
}

std::int32_t Sign(std::int32_t value) { return (value > 0) - (value < 0); }

template <int N>
void Adapt(std::int32_t (&weights)[N], const std::int32_t (&values)[N], std::int32_t direction) {
  for (int k = 0; k < N; ++k) weights[k] += direction * Sign(values[k]);
}

}  // namespace

std::int32_t CPredictor::FirstOrderFilter(std::int32_t input, std::int32_t& previousInput) {
  const auto scaled = static_cast<std::int32_t>(static_cast<std::uint32_t>(previousInput) * 31u);
  previousInput = input;
  return WrapSub(input, scaled >> 5);
}

std::int32_t CPredictor::Compress(std::int32_t sample, std::int32_t crossSample) {
  const std::int32_t filtered = FirstOrderFilter(sample, m_previousSample);
  const std::int32_t crossFiltered = FirstOrderFilter(crossSample, m_previousCrossSample);

  // The cross history already holds the current value; the own one does not.
  m_crossHistory[4] = m_crossHistory[3];
  m_crossHistory[3] = m_crossHistory[2];
  m_crossHistory[2] = m_crossHistory[1];
  m_crossHistory[1] = WrapSub(crossFiltered, m_crossHistory[0]);
  m_crossHistory[0] = crossFiltered;

  const std::int32_t prediction = WrapDot(m_weights, m_history);
  const std::int32_t crossPrediction = WrapDot(m_crossWeights, m_crossHistory);
  const std::int32_t residual = WrapSub(filtered, WrapAdd(prediction, crossPrediction >> 1) >> 10);

  const std::int32_t direction = Sign(residual);
  if (direction != 0) {
    Adapt(m_weights, m_history, direction);
    Adapt(m_crossWeights, m_crossHistory, direction);
  }

  m_history[3] = m_history[2];
  m_history[2] = m_history[1];
  m_history[1] = WrapSub(filtered, m_history[0]);
  m_history[0] = filtered;
  return residual;
}
