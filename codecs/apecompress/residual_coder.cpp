/*
 * Splits each residual, folded to an unsigned number, by a pivot taken from the running magnitude
 * sum, then sends quotient and remainder to the range coder. The quotient uses a fixed frequency
 * table, the remainder a uniform model.
 */
#include "codecs/apecompress/residual_coder.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::uint32_t ESCAPE_SYMBOL = 63;

// Cumulative frequencies of the overflow symbols 0..20; from 21 on every
// symbol has width 1, ending with the escape symbol at 65535.
constexpr std::uint32_t OVERFLOW_CUMULATIVE[22] = {
    0,     19578, 36160, 48417, 56323, 60899, 63265, 64435, 64971, 65232, 65351,
    65416, 65447, 65466, 65476, 65482, 65485, 65488, 65490, 65491, 65492, 65493};

std::uint32_t OverflowCumulative(std::uint32_t symbol) {
  // The escape symbol 63 gives 65493 + 42 = 65535.
  return symbol < 21 ? OVERFLOW_CUMULATIVE[symbol] : 65493 + (symbol - 21);
}

std::uint32_t OverflowWidth(std::uint32_t symbol) {
  return symbol < 21 ? OVERFLOW_CUMULATIVE[symbol + 1] - OVERFLOW_CUMULATIVE[symbol] : 1;
}

// 1 -> 1, -1 -> 2, 2 -> 3, 0 -> 0.
std::uint32_t FoldSign(std::int32_t value) {
  const auto magnitude = static_cast<std::uint32_t>(value);
  return value > 0 ? magnitude * 2 - 1 : (0u - magnitude) * 2;
}

}  // namespace

void CResidualCoder::Encode(std::int32_t residual) {
  const std::uint32_t folded = FoldSign(residual);
  // The pivot comes from the sum before this residual is added, since a decoder must know it
  // first. At the initial 16384 it is 512: residual 700 folds to 1399, giving overflow 2 and base
  // 375, and the sum becomes 16384 + 700 - 512 = 16572.
  const std::uint32_t pivot = std::max(m_kSum / 32, 1u);
  m_kSum += static_cast<std::uint32_t>((std::uint64_t{folded} + 1) / 2) - ((m_kSum + 16) >> 5);
  EncodeOverflow(folded / pivot);
  EncodeBase(folded % pivot, pivot);
}

void CResidualCoder::EncodeOverflow(std::uint32_t overflow) {
  if (overflow < ESCAPE_SYMBOL) {
    m_coder.EncodeFrequency(OverflowCumulative(overflow), OverflowWidth(overflow));
    return;
  }
  m_coder.EncodeFrequency(OverflowCumulative(ESCAPE_SYMBOL), 1);
  m_coder.EncodeBits(overflow >> 16, 16);
  m_coder.EncodeBits(overflow & 0xFFFF, 16);
}

void CResidualCoder::EncodeBase(std::uint32_t base, std::uint32_t pivot) {
  if (pivot < 65536) {
    m_coder.EncodeUniform(base, pivot);
    return;
  }
  // The uniform coder takes totals up to 2^16 only: send the top 16 bits first.
  const std::uint32_t split = 1u << (std::bit_width(pivot) - 16);
  // A pivot of 100000 gives split 2 and total 50001; the added 1 covers a partial last group.
  m_coder.EncodeUniform(base / split, pivot / split + 1);
  m_coder.EncodeUniform(base % split, split);
}
