#pragma once

#include <cstdint>
#include <vector>

// How the NN filter computes its inner loops; all give the same results.
enum class NNFilterPath { Plain, Sse2, Avx2 };

// Whether this build and this processor can run `path`.
bool IsNNFilterPathAvailable(NNFilterPath path);
// The paths this build and this processor can run, plain first, widest last.
std::vector<NNFilterPath> AvailableNNFilterPaths();
// AVX2 where the processor has it, else SSE2 where the build targets it
// (always on x86-64), else plain.
NNFilterPath FastestNNFilterPath();
const char* NNFilterPathName(NNFilterPath path);

// One adaptive FIR stage of the NN cascade (the 3980+ adaptation rule):
// subtracts a prediction from the last `order` inputs and adapts its int16
// coefficients by sign.
class CNNFilter {
 public:
  // An unavailable `path` runs plain.
  CNNFilter(int order, int shift, NNFilterPath path);

  // Starts a new frame.
  void Reset();
  std::int32_t Compress(std::int32_t input);

 private:
  // Steps kept before the rolling windows move back to the front.
  static constexpr int WINDOW = 4096;

  // Adapts the coefficients by `direction` (-1, 0, +1) times the deltas and
  // returns the next step's dot product, in one pass over the coefficients.
  using AdaptAndDotFunction = std::int32_t (*)(std::int16_t* coefficients, const std::int16_t* deltas,
                                               const std::int16_t* inputs, int order, int direction);
  // The loop for `path`, or plain where it is unavailable, fitted to `order`.
  static AdaptAndDotFunction ChooseAdaptAndDot(NNFilterPath path, int order);

  void RollIfFull();
  void AppendDelta(std::int32_t input, std::size_t position);

  int m_order;
  int m_shift;
  AdaptAndDotFunction m_adaptAndDot;
  std::vector<std::int16_t> m_coefficients;
  // Rolling windows: the last `order` entries end just before m_position.
  std::vector<std::int16_t> m_inputs;
  std::vector<std::int16_t> m_deltas;
  int m_position = 0;
  std::int32_t m_averageMagnitude = 0;
  // The dot product of the coefficients and the last `order` inputs.
  std::int32_t m_dotProduct = 0;
};
