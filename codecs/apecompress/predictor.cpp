/*
 * Turns a channel's samples into residuals. Each call filters the sample and the paired cross
 * sample, predicts the filtered value from weighted histories, adapts the weights by the
 * residual's sign and only then stores the new value in its own history. The state carries over
 * from call to call, so samples must arrive in order.
 */
#include "codecs/apecompress/predictor.h"

namespace {

// Arithmetic that wraps modulo 2^32, as the decoders compute it.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

std::int32_t Sign(std::int32_t value) { return (value > 0) - (value < 0); }

}  // namespace

std::int32_t CPredictor::FirstOrderFilter(std::int32_t input, std::int32_t& previousInput) {
  // Takes 31/32 of the previous input: with 64 before and 70 now, 64 * 31 >> 5 is 62 and the
  // result 8.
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
  // The difference needs the previous filtered value, so it is taken before slot 0 is overwritten.
  m_crossHistory[1] = WrapSub(crossFiltered, m_crossHistory[0]);
  m_crossHistory[0] = crossFiltered;

  // Written out: the compiler's vectorisation of these short sums costs
  // more than it saves.
  const std::int32_t prediction =
      WrapAdd(WrapAdd(WrapMul(m_weights[0], m_history[0]), WrapMul(m_weights[1], m_history[1])),
              WrapAdd(WrapMul(m_weights[2], m_history[2]), WrapMul(m_weights[3], m_history[3])));
  const std::int32_t crossPrediction = WrapAdd(
      WrapAdd(WrapAdd(WrapMul(m_crossWeights[0], m_crossHistory[0]), WrapMul(m_crossWeights[1], m_crossHistory[1])),
              WrapAdd(WrapMul(m_crossWeights[2], m_crossHistory[2]), WrapMul(m_crossWeights[3], m_crossHistory[3]))),
      WrapMul(m_crossWeights[4], m_crossHistory[4]));
  // Weights count in 1/1024, and the cross part enters at half strength. After Reset both sums are
  // 0, so the first residual is the sample itself.
  const std::int32_t residual = WrapSub(filtered, WrapAdd(prediction, crossPrediction >> 1) >> 10);

  // Unconditional: a branch on the residual's sign is mispredicted half the time.
  AdaptWeights(Sign(residual));

  m_history[3] = m_history[2];
  m_history[2] = m_history[1];
  m_history[1] = WrapSub(filtered, m_history[0]);
  m_history[0] = filtered;
  return residual;
}

// Must see the same histories the prediction used, hence the call before m_history moves. A
// positive residual raises the weights of positive entries and lowers those of negative ones,
// which lifts the prediction. Each weight moves by at most 1 per sample, and a zero entry leaves
// its weight alone.
void CPredictor::AdaptWeights(std::int32_t direction) {
  m_weights[0] += direction * Sign(m_history[0]);
  m_weights[1] += direction * Sign(m_history[1]);
  m_weights[2] += direction * Sign(m_history[2]);
  m_weights[3] += direction * Sign(m_history[3]);
  m_crossWeights[0] += direction * Sign(m_crossHistory[0]);
  m_crossWeights[1] += direction * Sign(m_crossHistory[1]);
  m_crossWeights[2] += direction * Sign(m_crossHistory[2]);
  m_crossWeights[3] += direction * Sign(m_crossHistory[3]);
  m_crossWeights[4] += direction * Sign(m_crossHistory[4]);
}
