#pragma once

#include <cstdint>

#include "codecs/apecompress/range_coder.h"

// Codes one channel's prediction residuals (3990 scheme): an adaptive split
// into an overflow symbol and a uniformly coded remainder, steered by a
// running sum of recent magnitudes.
class CResidualCoder {
 public:
  explicit CResidualCoder(CRangeCoder& coder) : m_coder(coder) {}

  // Starts a new frame.
  void Reset() { m_kSum = INITIAL_K_SUM; }
  void Encode(std::int32_t residual);

 private:
  static constexpr std::uint32_t INITIAL_K_SUM = 16384;

  void EncodeOverflow(std::uint32_t overflow);
  void EncodeBase(std::uint32_t base, std::uint32_t pivot);

  CRangeCoder& m_coder;
  std::uint32_t m_kSum = INITIAL_K_SUM;
};
