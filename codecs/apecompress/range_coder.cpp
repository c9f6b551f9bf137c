#include "codecs/apecompress/range_coder.h"

void CRangeCoder::Reset() {
  m_low = 0;
  m_range = TOP;
  m_buffer = 0;
  m_pendingBytes = 0;
}

void CRangeCoder::EmitPending(bool carry) {
  Emit(m_buffer + (carry ? 1 : 0));
  for (; m_pendingBytes > 0; --m_pendingBytes) Emit(carry ? 0x00 : 0xFF);
}

void CRangeCoder::SettleTopByte() {
  if (m_low < (0xFFu << SHIFT)) {
    EmitPending(false);
    m_buffer = m_low >> SHIFT;
  } else if ((m_low & TOP) != 0) {
    EmitPending(true);
    m_buffer = (m_low >> SHIFT) & 0xFF;
  } else {
    ++m_pendingBytes;  // top byte 0xFF: a later carry may still ripple through
  }
}

void CRangeCoder::Flush() {
  Normalize();
  const std::uint32_t last = (m_low >> SHIFT) + 1;
  EmitPending(last > 0xFF);
  Emit(last & 0xFF);
  // Decoders start with a 7-bit range and so read three bytes further.
  for (int i = 0; i < 3; ++i) Emit(0);
}
