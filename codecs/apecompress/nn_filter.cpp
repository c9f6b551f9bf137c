#include "codecs/apecompress/nn_filter.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

std::int16_t SaturateInt16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

// The dot product wraps modulo 2^32, as the decoders compute it.
std::int32_t PlainAdaptAndDot(std::int16_t* coefficients, const std::int16_t* deltas, const std::int16_t* inputs,
                              int order, int direction) {
  std::uint32_t sum = 0;
  for (int j = 0; j < order; ++j) {
    coefficients[j] = static_cast<std::int16_t>(coefficients[j] + direction * deltas[j]);
    sum += static_cast<std::uint32_t>(inputs[j] * coefficients[j]);
  }
  return static_cast<std::int32_t>(sum);
}

#if defined(__SSE2__)
std::int32_t SumOfLanes(__m128i sum) {
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(sum);
}

// Orders are multiples of 16. The deltas are negated or cleared with masks,
// not by branching on the output's sign, which is close to random; pmaddwd
// sums wrap exactly like the plain loop.
std::int32_t Sse2AdaptAndDot(std::int16_t* coefficients, const std::int16_t* deltas, const std::int16_t* inputs,
                             int order, int direction) {
  const __m128i negate = _mm_set1_epi16(static_cast<std::int16_t>(direction < 0 ? -1 : 0));
  const __m128i keep = _mm_set1_epi16(static_cast<std::int16_t>(direction != 0 ? -1 : 0));
  __m128i sum0 = _mm_setzero_si128();
  __m128i sum1 = _mm_setzero_si128();
  for (int j = 0; j < order; j += 16) {
    auto* co = reinterpret_cast<__m128i*>(coefficients + j);
    const auto* delta = reinterpret_cast<const __m128i*>(deltas + j);
    const auto* in = reinterpret_cast<const __m128i*>(inputs + j);
    const __m128i step0 = _mm_and_si128(_mm_sub_epi16(_mm_xor_si128(_mm_loadu_si128(delta), negate), negate), keep);
    const __m128i step1 =
        _mm_and_si128(_mm_sub_epi16(_mm_xor_si128(_mm_loadu_si128(delta + 1), negate), negate), keep);
    const __m128i co0 = _mm_add_epi16(_mm_load_si128(co), step0);
    const __m128i co1 = _mm_add_epi16(_mm_load_si128(co + 1), step1);
    _mm_store_si128(co, co0);
    _mm_store_si128(co + 1, co1);
    sum0 = _mm_add_epi32(sum0, _mm_madd_epi16(_mm_loadu_si128(in), co0));
    sum1 = _mm_add_epi32(sum1, _mm_madd_epi16(_mm_loadu_si128(in + 1), co1));
  }
  return SumOfLanes(_mm_add_epi32(sum0, sum1));
}

// Built for AVX2 alone, so that the rest of the encoder keeps the baseline
// instructions; called only where the processor has AVX2. Sixteen
// coefficients a step, so that order 16 is one step. psignw multiplies each
// delta by the sign of `direction` (-1, 0 or +1) in one instruction; the
// sums wrap as in the SSE2 loop. ORDER, where not 0, fixes the order at
// compile time, so that the short filters run unrolled.
template <int ORDER>
__attribute__((target("avx2"))) std::int32_t Avx2AdaptAndDot(std::int16_t* coefficients, const std::int16_t* deltas,
                                                              const std::int16_t* inputs, int order, int direction) {
  if constexpr (ORDER != 0) order = ORDER;
  const __m256i sign = _mm256_set1_epi16(static_cast<std::int16_t>(direction));
  __m256i sum = _mm256_setzero_si256();
  for (int j = 0; j < order; j += 16) {
    auto* co = reinterpret_cast<__m256i*>(coefficients + j);
    const __m256i step = _mm256_sign_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(deltas + j)), sign);
    const __m256i updated = _mm256_add_epi16(_mm256_loadu_si256(co), step);
    _mm256_storeu_si256(co, updated);
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(inputs + j)), updated));
  }
  return SumOfLanes(_mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1)));
}
#endif

}  // namespace

bool IsNNFilterPathAvailable(NNFilterPath path) {
  switch (path) {
    case NNFilterPath::Plain: return true;
#if defined(__SSE2__)
    case NNFilterPath::Sse2: return true;
    case NNFilterPath::Avx2:
      // Detection may not have run yet when asked during static initialisation.
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
#endif
    default: return false;
  }
}

std::vector<NNFilterPath> AvailableNNFilterPaths() {
  std::vector<NNFilterPath> paths;
  for (const NNFilterPath path : {NNFilterPath::Plain, NNFilterPath::Sse2, NNFilterPath::Avx2}) {
    if (IsNNFilterPathAvailable(path)) paths.push_back(path);
  }
  return paths;
}

NNFilterPath FastestNNFilterPath() { return AvailableNNFilterPaths().back(); }

const char* NNFilterPathName(NNFilterPath path) {
  switch (path) {
    case NNFilterPath::Plain: return "plain";
    case NNFilterPath::Sse2: return "SSE2";
    case NNFilterPath::Avx2: return "AVX2";
  }
  return "?";
}

CNNFilter::CNNFilter(int order, int shift, NNFilterPath path)
    : m_order(order),
      m_shift(shift),
      m_adaptAndDot(ChooseAdaptAndDot(path, order)),
      m_coefficients(static_cast<std::size_t>(order)),
      m_inputs(static_cast<std::size_t>(WINDOW + order)),
      m_deltas(static_cast<std::size_t>(WINDOW + order)) {
  Reset();
}

void CNNFilter::Reset() {
  std::fill(m_coefficients.begin(), m_coefficients.end(), std::int16_t{0});
  std::fill(m_inputs.begin(), m_inputs.end(), std::int16_t{0});
  std::fill(m_deltas.begin(), m_deltas.end(), std::int16_t{0});
  m_position = m_order;
  m_averageMagnitude = 0;
  m_dotProduct = 0;
}

CNNFilter::AdaptAndDotFunction CNNFilter::ChooseAdaptAndDot(NNFilterPath path, int order) {
  switch (IsNNFilterPathAvailable(path) ? path : NNFilterPath::Plain) {
#if defined(__SSE2__)
    case NNFilterPath::Avx2:
      if (order == 16) return Avx2AdaptAndDot<16>;
      if (order == 32) return Avx2AdaptAndDot<32>;
      if (order == 64) return Avx2AdaptAndDot<64>;
      return Avx2AdaptAndDot<0>;
    case NNFilterPath::Sse2: return Sse2AdaptAndDot;
#endif
    default: return PlainAdaptAndDot;
  }
}

std::int32_t CNNFilter::Compress(std::int32_t input) {
  // Rounding in 64 bits, as both decoders do.
  const auto prediction =
      static_cast<std::int32_t>((std::int64_t{m_dotProduct} + (std::int64_t{1} << (m_shift - 1))) >> m_shift);
  const auto output =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(input) - static_cast<std::uint32_t>(prediction));

  RollIfFull();
  const auto position = static_cast<std::size_t>(m_position);
  const auto order = static_cast<std::size_t>(m_order);
  m_inputs[position] = SaturateInt16(input);
  // The adaptation uses the deltas of the inputs before this one, as they
  // were before this input decays them; the next dot product includes it.
  const int direction = (output < 0) - (output > 0);
  m_dotProduct = m_adaptAndDot(m_coefficients.data(), &m_deltas[position - order], &m_inputs[position + 1 - order],
                               m_order, direction);
  AppendDelta(input, position);
  ++m_position;
  return output;
}

void CNNFilter::RollIfFull() {
  if (m_position < WINDOW + m_order) return;
  std::copy(m_inputs.end() - m_order, m_inputs.end(), m_inputs.begin());
  std::copy(m_deltas.end() - m_order, m_deltas.end(), m_deltas.begin());
  m_position = m_order;
}

void CNNFilter::AppendDelta(std::int32_t input, std::size_t position) {
  const std::int64_t magnitude = std::abs(std::int64_t{input});
  const std::int64_t average = m_averageMagnitude;
  // 32 above three times the average, 16 above 4/3 of it, 8 above 0, else 0;
  // summed from the three tests (the average is never negative) to spare
  // unpredictable branches.
  const int delta = 8 * (magnitude > 0) + 8 * (magnitude > average * 4 / 3) + 16 * (magnitude > average * 3);
  m_deltas[position] = static_cast<std::int16_t>(input < 0 ? delta : -delta);
  m_averageMagnitude = static_cast<std::int32_t>(average + (magnitude - average) / 16);

  m_deltas[position - 1] = static_cast<std::int16_t>(m_deltas[position - 1] >> 1);
  m_deltas[position - 2] = static_cast<std::int16_t>(m_deltas[position - 2] >> 1);
  m_deltas[position - 8] = static_cast<std::int16_t>(m_deltas[position - 8] >> 1);
}
