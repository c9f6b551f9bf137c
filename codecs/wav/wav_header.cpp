/*
 * Both builders share one template that fills a fixed-size array field by field, and the array's
 * size alone decides whether cbSize is written.
 */
#include "codecs/wav/wav_header.h"

#include <cstring>

#include "platform/little_endian.h"

namespace {

// RIFF, the format chunk of formatBytes (16 leaves out cbSize), the data chunk's header.
template <std::size_t HeaderBytes>
std::array<std::uint8_t, HeaderBytes> Header(const WaveFormatEx& format, std::uint32_t dataSize) {
  // RIFF and WAVE take 12 bytes and the two chunk headers 8 each, 28 in all, so 46 gives 18 and 44
  // gives 16.
  constexpr std::uint32_t formatBytes = HeaderBytes - 28;
  std::array<std::uint8_t, HeaderBytes> header{};
  std::uint8_t* at = header.data();
  std::memcpy(at, "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes: 1000 bytes of audio after a 46-byte header give
  // 1038. The sum wraps at 32 bits, so dataSize must stay within the maximum declared for its
  // header.
  PutLe32(at + 4, dataSize + static_cast<std::uint32_t>(HeaderBytes - 8));
  std::memcpy(at + 8, "WAVEfmt ", 8);
  PutLe32(at + 16, formatBytes);
  PutLe16(at + 20, format.wFormatTag);
  PutLe16(at + 22, format.nChannels);
  PutLe32(at + 24, format.nSamplesPerSec);
  PutLe32(at + 28, format.nAvgBytesPerSec);
  PutLe16(at + 32, format.nBlockAlign);
  PutLe16(at + 34, format.wBitsPerSample);
  if constexpr (formatBytes == 18) PutLe16(at + 36, format.cbSize);
  std::memcpy(at + 20 + formatBytes, "data", 4);
  PutLe32(at + 24 + formatBytes, dataSize);
  return header;
}

}  // namespace

std::array<std::uint8_t, kWavHeaderBytes> BuildWavHeader(const WaveFormatEx& format, std::uint32_t dataSize) {
  return Header<kWavHeaderBytes>(format, dataSize);
}

std::array<std::uint8_t, kCanonicalWavHeaderBytes> BuildCanonicalWavHeader(const WaveFormatEx& format,
                                                                           std::uint32_t dataSize) {
  return Header<kCanonicalWavHeaderBytes>(format, dataSize);
}
