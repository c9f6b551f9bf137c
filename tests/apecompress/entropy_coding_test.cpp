// The range coder and the residual coder, judged by a decoder written here
// from the format's decoding rules: whatever we code must decode to the same
// symbols and values, consuming exactly the bytes written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "codecs/apecompress/range_coder.h"
#include "codecs/apecompress/residual_coder.h"

namespace {

// Running totals out of 65536: symbol s owns the slots from entry s up to entry s + 1, so symbol 0
// takes 19578 of them.
constexpr std::uint32_t OVERFLOW_CUMULATIVE[22] = {
    0,     19578, 36160, 48417, 56323, 60899, 63265, 64435, 64971, 65232, 65351,
    65416, 65447, 65466, 65476, 65482, 65485, 65488, 65490, 65491, 65492, 65493};

// From symbol 21 on each symbol has one slot: 21 starts at 65493 and 63 at 65535, which fills the
// 65536 exactly.
std::uint32_t Cumulative(std::uint32_t symbol) {
  return symbol < 21 ? OVERFLOW_CUMULATIVE[symbol] : 65493 + (symbol - 21);
}

std::uint32_t Width(std::uint32_t symbol) { return symbol < 21 ? Cumulative(symbol + 1) - Cumulative(symbol) : 1; }

// A decoder's view: skip the dummy byte, start from a 7-bit range, shift in
// one byte per renormalisation.
class TestRangeDecoder {
 public:
  // Seven bits of the first byte go into m_low; its lowest bit waits in m_buffer for the next
  // Normalize. The bytes are held by reference and must outlive the decoder.
  explicit TestRangeDecoder(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {
    Next();  // the dummy byte
    m_buffer = Next();
    m_low = m_buffer >> 1;
    m_range = 1u << 7;
  }

  std::uint32_t DecodeUniform(std::uint32_t total) {
    Normalize();
    // Normalize leaves the range above 2^23, so with a total of at most 65536 the step is at least
    // 128 and the division below cannot be by zero.
    m_step = m_range / total;
    return Take(m_low / m_step, 1);
  }

  std::uint32_t DecodeBits(int bits) {
    Normalize();
    m_step = m_range >> bits;
    return Take(m_low / m_step, 1);
  }

  std::uint32_t DecodeOverflowSymbol() {
    Normalize();
    m_step = m_range >> 16;
    // Finds the slot, then walks up to its owner: slot 40000 is past the ends of symbols 0 (19578)
    // and 1 (36160) but below 48417, so it is symbol 2.
    const std::uint32_t frequency = m_low / m_step;
    std::uint32_t symbol = 0;
    while (Cumulative(symbol) + Width(symbol) <= frequency) ++symbol;
    m_low -= m_step * Cumulative(symbol);
    m_range = m_step * Width(symbol);
    return symbol;
  }

  // Bytes consumed once the last symbol's renormalisation is done.
  std::size_t BytesConsumedAtEnd() {
    // Renormalising is put off until the next symbol is read, so the shift owed by the last symbol
    // has to be made here before counting.
    Normalize();
    return m_next;
  }

 private:
  static constexpr std::uint32_t BOTTOM = 1u << 23;

  // Narrows the interval to the decoded value. It relies on the m_step its caller has just set, in
  // the same call.
  std::uint32_t Take(std::uint32_t value, std::uint32_t width) {
    m_low -= m_step * value;
    m_range = m_step * width;
    return value;
  }

  void Normalize() {
    // A range of exactly 2^23 is shifted too. Afterwards it lies above 2^23 and at most at 2^31,
    // so it fits 32 bits.
    while (m_range <= BOTTOM) {
      m_buffer = (m_buffer << 8) | Next();
      // The stream sits one bit off the byte grid: each step takes the last bit of the previous
      // byte and the top seven of the new one. After 0x01, a byte 0x80 brings in 0xC0.
      m_low = (m_low << 8) | ((m_buffer >> 1) & 0xFF);
      m_range <<= 8;
    }
  }

  std::uint32_t Next() {
    EXPECT_LT(m_next, m_bytes.size()) << "decoder read past the coded bytes";
    // Past the end it records a failure and supplies zeros, so decoding can go on without reading
    // outside the vector.
    return m_next < m_bytes.size() ? m_bytes[m_next++] : 0;
  }

  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_next = 0;
  std::uint32_t m_buffer = 0;
  std::uint32_t m_low = 0;
  std::uint32_t m_range = 0;
  std::uint32_t m_step = 0;
};

// The residual decoding rule of the format (3990), mirrored.
class TestResidualDecoder {
 public:
  explicit TestResidualDecoder(TestRangeDecoder& decoder) : m_decoder(decoder) {}

  std::int32_t Decode() {
    // The pivot follows the running sum: 16384 / 32 = 512 at the start, and never below 1, as it
    // is used as a total.
    const std::uint32_t pivot = std::max(m_kSum / 32, 1u);
    std::uint32_t overflow = m_decoder.DecodeOverflowSymbol();
    // Symbol 63 is an escape: the real overflow follows as two 16-bit halves, high half first.
    if (overflow == 63) {
      overflow = m_decoder.DecodeBits(16) << 16;
      overflow |= m_decoder.DecodeBits(16);
    }
    std::uint32_t base = 0;
    if (pivot < 65536) {
      base = m_decoder.DecodeUniform(pivot);
    } else {
      int bits = 0;
      while ((pivot >> bits) != 0) ++bits;
      // Splits the remainder so that neither total exceeds 65536. A pivot of 100000 has 17 bits,
      // so split is 2 and the totals are 50001 and 2.
      const std::uint32_t split = 1u << (bits - 16);
      base = m_decoder.DecodeUniform(pivot / split + 1) * split;
      base += m_decoder.DecodeUniform(split);
    }
    const std::uint32_t folded = overflow * pivot + base;
    // Adds the residual's magnitude and lets about 1/32 of the sum decay. A first residual of 0
    // gives 16384 - 512 = 15872, so the next pivot is 496. The 64-bit step keeps folded + 1 from
    // wrapping.
    m_kSum += static_cast<std::uint32_t>((std::uint64_t{folded} + 1) / 2) - ((m_kSum + 16) >> 5);
    // Odd codes are positive, even ones zero or negative: 5 gives 3, 6 gives -3.
    return (folded & 1) != 0 ? static_cast<std::int32_t>((folded >> 1) + 1) : -static_cast<std::int32_t>(folded >> 1);
  }

 private:
  TestRangeDecoder& m_decoder;
  std::uint32_t m_kSum = 16384;
};

std::uint32_t NextRandom(std::uint32_t& state) { return state = state * 1664525u + 1013904223u; }

TEST(RangeCoderTest, AnEmptyFrameIsTheFixedFiveByteTail) {
  std::vector<std::uint8_t> bytes;
  CRangeCoder coder(bytes);
  coder.Flush();
  // The decoder needs just these five: the dummy, the first byte, and three more to bring the
  // range from 2^7 past 2^23 to 2^31.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x00, 0x00}));
}

TEST(RangeCoderTest, MixedOperationsDecodeBackAndEndWhereTheDecoderStops) {
  struct Operation {
    int kind;  // 0 frequency symbol, 1 raw bits, 2 uniform
    std::uint32_t value;
    std::uint32_t parameter;
  };
  std::vector<Operation> operations;
  std::uint32_t state = 99;
  for (int i = 0; i < 200000; ++i) {
    // The low bits of such a generator repeat after short periods, so they are dropped before
    // choosing an operation.
    const std::uint32_t r = NextRandom(state) >> 8;
    switch (r % 3) {
      case 0: operations.push_back({0, (r >> 2) % 64, 0}); break;
      case 1: operations.push_back({1, (r >> 2) & 0xFFFF, 16}); break;
      default: {
        // Totals run from 1, where the value can only be 0, to the 65536 limit.
        const std::uint32_t total = 1 + (NextRandom(state) >> 16);
        operations.push_back({2, (r >> 2) % total, total});
      }
    }
  }
  // A long run of the most probable symbol piles up undecided 0xFF bytes.
  for (int i = 0; i < 5000; ++i) operations.push_back({0, 0, 0});

  std::vector<std::uint8_t> bytes;
  CRangeCoder coder(bytes);
  for (const Operation& operation : operations) {
    if (operation.kind == 0) coder.EncodeFrequency(Cumulative(operation.value), Width(operation.value));
    if (operation.kind == 1) coder.EncodeBits(operation.value, static_cast<int>(operation.parameter));
    if (operation.kind == 2) coder.EncodeUniform(operation.value, operation.parameter);
  }
  coder.Flush();

  TestRangeDecoder decoder(bytes);
  for (std::size_t i = 0; i < operations.size(); ++i) {
    const Operation& operation = operations[i];
    std::uint32_t decoded = 0;
    if (operation.kind == 0) decoded = decoder.DecodeOverflowSymbol();
    if (operation.kind == 1) decoded = decoder.DecodeBits(static_cast<int>(operation.parameter));
    if (operation.kind == 2) decoded = decoder.DecodeUniform(operation.parameter);
    // Stops at the first mismatch, since each symbol's decoding depends on the state left by those
    // before it.
    ASSERT_EQ(decoded, operation.value) << "operation " << i;
  }
  EXPECT_EQ(decoder.BytesConsumedAtEnd(), bytes.size());
}

TEST(ResidualCoderTest, ValuesOfEveryRangeDecodeBack) {
  std::vector<std::int32_t> values = {0, 1, -1, 2, -2, 0, 0, 5, -300, 32767, -32768, 65535, -65536, 1 << 20};
  std::uint32_t state = 7;
  for (int i = 0; i < 50000; ++i) {
    const auto r = static_cast<std::int32_t>(NextRandom(state));
    // The shift grows from 8 to 27 in steps of 1000 values and then starts again at 8, so large
    // residuals meet a pivot that has shrunk and need the escape.
    values.push_back(r >> (8 + (i / 1000) % 20));  // magnitudes from 2^3 to 2^23, rising and falling
  }
  // Huge residuals raise the running sum until the remainder needs two parts.
  for (int i = 0; i < 100; ++i) values.push_back(i % 2 == 0 ? 40000000 : -40000000);
  // A zero right after the huge values is coded while the pivot is still large, so both parts of
  // its remainder are zero.
  values.push_back(0);

  std::vector<std::uint8_t> bytes;
  CRangeCoder rangeCoder(bytes);
  CResidualCoder coder(rangeCoder);
  for (const std::int32_t value : values) coder.Encode(value);
  rangeCoder.Flush();

  TestRangeDecoder rangeDecoder(bytes);
  TestResidualDecoder decoder(rangeDecoder);
  for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(decoder.Decode(), values[i]) << "value " << i;
  EXPECT_EQ(rangeDecoder.BytesConsumedAtEnd(), bytes.size());
}

}  // namespace
