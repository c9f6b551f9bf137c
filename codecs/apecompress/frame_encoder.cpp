/*
 * Turns one frame of PCM into a CRC word, an optional flags word and range-coded residuals,
 * gathered in m_bytes. The flags choose the path: two coded channels, one channel for identical
 * sides, or no samples for silence. Both channels share one range coder, so the order of Encode
 * calls fixes the order of residuals in the stream. Coder and channels are reset per frame, which
 * lets a frame be decoded without its predecessors.
 */
#include "codecs/apecompress/frame_encoder.h"

#include <zlib.h>

#include "platform/little_endian.h"

namespace {

std::int32_t Sample(const std::uint8_t* pcm, std::size_t index) {
  // The cast through int16_t restores the sign: 0xFFFF reads as -1, not 65535.
  return static_cast<std::int16_t>(GetLe16(pcm + 2 * index));
}

std::uint32_t FrameCrc(const std::uint8_t* pcm, std::uint32_t blocks) {
  const auto crc = crc32(0, pcm, static_cast<uInt>(blocks) * 4);
  // The shift drops the CRC's lowest bit and frees bit 31 for the flags marker.
  return static_cast<std::uint32_t>(crc) >> 1;
}

}  // namespace

std::uint32_t FrameFlags(const std::uint8_t* pcm, std::uint32_t blocks) {
  bool leftSilent = true;
  bool rightSilent = true;
  bool leftEqualsRight = true;
  // Stops early once all three properties are disproved, usually within a few blocks of ordinary
  // stereo.
  for (std::size_t block = 0; block < blocks && (leftSilent || rightSilent || leftEqualsRight); ++block) {
    const std::int32_t left = Sample(pcm, 2 * block);
    const std::int32_t right = Sample(pcm, 2 * block + 1);
    leftSilent = leftSilent && left == 0;
    rightSilent = rightSilent && right == 0;
    leftEqualsRight = leftEqualsRight && left == right;
  }
  return (rightSilent ? FRAME_RIGHT_SILENT : 0u) | (leftSilent ? FRAME_LEFT_SILENT : 0u) |
         (leftEqualsRight ? FRAME_PSEUDO_STEREO : 0u);
}

void CFrameEncoder::Channel::Reset() {
  predictor.Reset();
  filters.Reset();
  coder.Reset();
}

CFrameEncoder::CFrameEncoder(int level, NNFilterPath path)
    : m_rangeCoder(m_bytes), m_x(level, path, m_rangeCoder), m_y(level, path, m_rangeCoder) {}

void CFrameEncoder::AppendBigEndian(std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(static_cast<std::uint8_t>(word >> shift));
}

const std::vector<std::uint8_t>& CFrameEncoder::EncodeFrame(const std::uint8_t* pcm, std::uint32_t blocks) {
  m_bytes.clear();
  const std::uint32_t flags = FrameFlags(pcm, blocks);
  // Bit 31 of the CRC word announces the flags word.
  AppendBigEndian(FrameCrc(pcm, blocks) | (flags != 0 ? 0x80000000u : 0u));
  if (flags != 0) AppendBigEndian(flags);

  m_rangeCoder.Reset();
  m_x.Reset();
  m_y.Reset();
  // A silent frame codes nothing: decoders output silence for it.
  const std::uint32_t silent = FRAME_LEFT_SILENT | FRAME_RIGHT_SILENT;
  // Full silence also sets the pseudo-stereo bit, since both sides are equal, so it is sorted out
  // in the second test. A frame with just one silent side is coded as ordinary stereo.
  if ((flags & FRAME_PSEUDO_STEREO) == 0) {
    EncodeStereo(pcm, blocks);
  } else if ((flags & silent) != silent) {
    EncodePseudoStereo(pcm, blocks);
  }
  m_rangeCoder.Flush();
  return m_bytes;
}

void CFrameEncoder::EncodeStereo(const std::uint8_t* pcm, std::uint32_t blocks) {
  // The X predictor sees the previous block's Y, the Y predictor this block's X.
  std::int32_t previousY = 0;
  for (std::size_t block = 0; block < blocks; ++block) {
    const std::int32_t left = Sample(pcm, 2 * block);
    const std::int32_t right = Sample(pcm, 2 * block + 1);
    const std::int32_t x = right - left;
    // Left 100 and right 103 give x = 3 and y = 101. The division truncates toward zero, and
    // undoing it as left = y - x / 2, right = left + x loses nothing: 101 - 1 = 100, then 103.
    const std::int32_t y = left + x / 2;
    m_x.Encode(x, previousY);
    m_y.Encode(y, x);
    previousY = y;
  }
}

void CFrameEncoder::EncodePseudoStereo(const std::uint8_t* pcm, std::uint32_t blocks) {
  // The left sample stands for both sides. X is not coded at all, so the cross input is a constant
  // 0.
  for (std::size_t block = 0; block < blocks; ++block) m_y.Encode(Sample(pcm, 2 * block), 0);
}
