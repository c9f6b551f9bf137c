#include "codecs/apecompress/nn_filter.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::int16_t SaturateInt16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

std::int32_t PlainDotProduct(const std::int16_t* inputs, const std::int16_t* coefficients, int order) {
  std::uint32_t sum = 0;
  for (int j = 0; j < order; ++j) sum += static_cast<std::uint32_t>(inputs[j] * coefficients[j]);
  return static_cast<std::int32_t>(sum);
}

void PlainAdapt(std::int16_t* coefficients, const std::int16_t* deltas, int order, bool subtract) {
  for (int j = 0; j < order; ++j) {
    coefficients[j] = static_cast<std::int16_t>(subtract ? coefficients[j] - deltas[j]
                                                          : coefficients[j] + deltas[j]);
  }
}

#if defined(__SSE2__)
// Orders are multiples of 16; pmaddwd sums wrap exactly like the plain loop.
std::int32_t Sse2DotProduct(const std::int16_t* inputs, const std::int16_t* coefficients, int order) {
  __m128i sum0 = _mm_setzero_si128();
  __m128i sum1 = _mm_setzero_si128();
  for (int j = 0; j < order; j += 16) {
    const auto* in = reinterpret_cast<const __m128i*>(inputs + j);
    const auto* co = reinterpret_cast<const __m128i*>(coefficients + j);
    sum0 = _mm_add_epi32(sum0, _mm_madd_epi16(_mm_loadu_si128(in), _mm_loadu_si128(co)));
    sum1 = _mm_add_epi32(sum1, _mm_madd_epi16(_mm_loadu_si128(in + 1), _mm_loadu_si128(co + 1)));
  }
  __m128i sum = _mm_add_epi32(sum0, sum1);
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(sum);
}

void Sse2Adapt(std::int16_t* coefficients, const std::int16_t* deltas, int order, bool subtract) {
  for (int j = 0; j < order; j += 8) {
    auto* co = reinterpret_cast<__m128i*>(coefficients + j);
    const __m128i delta = _mm_loadu_si128(reinterpret_cast<const __m128i*>(deltas + j));
    const __m128i current = _mm_loadu_si128(co);
    _mm_storeu_si128(co, subtract ? _mm_sub_epi16(current, delta) : _mm_add_epi16(current, delta));
  }
}
#endif

}  // namespace

NNFilterPath FastestNNFilterPath() {
#if defined(__SSE2__)
  return NNFilterPath::Sse2;
#else
  return NNFilterPath::Plain;
#endif
}

CNNFilter::CNNFilter(int order, int shift, NNFilterPath path)
    : m_order(order),
      m_shift(shift),
      m_path(path),
      m_coefficients(static_cast<std::size_t>(order)),
      m_inputs(static_cast<std::size_t>(WINDOW + order)),
      m_deltas(static_cast<std::size_t>(WINDOW + order)) {
#if !defined(__SSE2__)
  m_path = NNFilterPath::Plain;
#endif
  Reset();
}

void CNNFilter::Reset() {
  std::fill(m_coefficients.begin(), m_coefficients.end(), std::int16_t{0});
  std::fill(m_inputs.begin(), m_inputs.end(), std::int16_t{0});
  std::fill(m_deltas.begin(), m_deltas.end(), std::int16_t{0});
  m_position = m_order;
  m_averageMagnitude = 0;
}

std::int32_t CNNFilter::DotProduct(const std::int16_t* inputs) const {
#if defined(__SSE2__)
  if (m_path == NNFilterPath::Sse2) return Sse2DotProduct(inputs, m_coefficients.data(), m_order);
#endif
  return PlainDotProduct(inputs, m_coefficients.data(), m_order);
}

void CNNFilter::Adapt(const std::int16_t* deltas, bool outputPositive) {
#if defined(__SSE2__)
  if (m_path == NNFilterPath::Sse2) {
    Sse2Adapt(m_coefficients.data(), deltas, m_order, outputPositive);
    return;
  }
#endif
  PlainAdapt(m_coefficients.data(), deltas, m_order, outputPositive);
}

std::int32_t CNNFilter::Compress(std::int32_t input) {
  const std::size_t first = static_cast<std::size_t>(m_position - m_order);
  const std::int32_t dot = DotProduct(&m_inputs[first]);
  // Rounding in 64 bits, as both decoders do.
  const auto prediction =
      static_cast<std::int32_t>((std::int64_t{dot} + (std::int64_t{1} << (m_shift - 1))) >> m_shift);
  const auto output =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(input) - static_cast<std::uint32_t>(prediction));
  if (output != 0) Adapt(&m_deltas[first], output > 0);
  Append(input);
  return output;
}

void CNNFilter::Append(std::int32_t input) {
  if (m_position == WINDOW + m_order) {
    std::copy(m_inputs.end() - m_order, m_inputs.end(), m_inputs.begin());
    std::copy(m_deltas.end() - m_order, m_deltas.end(), m_deltas.begin());
    m_position = m_order;
  }
  const auto position = static_cast<std::size_t>(m_position);
  m_inputs[position] = SaturateInt16(input);

  const std::int64_t magnitude = std::abs(std::int64_t{input});
  const std::int64_t average = m_averageMagnitude;
  std::int16_t delta = 0;
  if (magnitude > average * 3) {
    delta = 32;
  } else if (magnitude > average * 4 / 3) {
    delta = 16;
  } else if (magnitude > 0) {
    delta = 8;
  }
  m_deltas[position] = static_cast<std::int16_t>(input < 0 ? delta : -delta);
  m_averageMagnitude = static_cast<std::int32_t>(average + (magnitude - average) / 16);

  m_deltas[position - 1] = static_cast<std::int16_t>(m_deltas[position - 1] >> 1);
  m_deltas[position - 2] = static_cast<std::int16_t>(m_deltas[position - 2] >> 1);
  m_deltas[position - 8] = static_cast<std::int16_t>(m_deltas[position - 8] >> 1);
  ++m_position;
}
