#pragma once

#include <cstdint>
#include <vector>

// The range coder of Monkey's Audio 3990. It appends the frame's coded bytes
// to a caller's buffer in logical order (before the word byte swap of the
// file); the first byte of a frame is the dummy byte decoders skip.
class CRangeCoder {
 public:
  explicit CRangeCoder(std::vector<std::uint8_t>& output) : m_output(output) {}

  // Starts a new frame.
  void Reset();

  // A symbol of a 2^16 total frequency model.
  void EncodeFrequency(std::uint32_t cumulative, std::uint32_t width) {
    Normalize();
    const std::uint32_t step = m_range >> 16;
    m_range = step * width;
    m_low += step * cumulative;
  }

  // `bits` (at most 16) raw bits.
  void EncodeBits(std::uint32_t value, int bits) {
    Normalize();
    m_range >>= bits;
    m_low += m_range * value;
  }

  // `value` in [0, total), 1 <= total <= 2^16, all equally likely.
  void EncodeUniform(std::uint32_t value, std::uint32_t total) {
    Normalize();
    m_range /= total;
    m_low += m_range * value;
  }

  // Ends the frame: the pending bytes and the fixed tail decoders read ahead.
  void Flush();

 private:
  static constexpr std::uint32_t TOP = 1u << 31;
  static constexpr std::uint32_t BOTTOM = 1u << 23;
  static constexpr int SHIFT = 23;

  void Normalize() {
    while (m_range <= BOTTOM) ShiftByte();
  }
  // Inline while no 0xFF bytes wait for a carry and the top byte is not
  // 0xFF: the held byte then goes out with the carry bit added. The rest out
  // of line, so that the per-symbol code stays small.
  void ShiftByte() {
    if (m_pendingBytes == 0 && (m_low >> SHIFT) != 0xFF) {
      Emit(m_buffer + ((m_low & TOP) != 0 ? 1 : 0));
      m_buffer = (m_low >> SHIFT) & 0xFF;
    } else {
      SettleTopByte();
    }
    m_low = (m_low << 8) & (TOP - 1);
    m_range <<= 8;
  }
  // A top byte of 0xFF, or one that settles 0xFF bytes already waiting.
  void SettleTopByte();
  // The held byte, then the undecided 0xFF bytes, resolved by a carry or not.
  void EmitPending(bool carry);
  void Emit(std::uint32_t byte) { m_output.push_back(static_cast<std::uint8_t>(byte)); }

  std::vector<std::uint8_t>& m_output;
  std::uint32_t m_low = 0;
  std::uint32_t m_range = TOP;
  std::uint32_t m_buffer = 0;
  std::uint32_t m_pendingBytes = 0;
};
