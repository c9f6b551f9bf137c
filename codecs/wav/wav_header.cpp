#include "codecs/wav/wav_header.h"

#include <cstring>

#include "platform/little_endian.h"

std::array<std::uint8_t, kWavHeaderBytes> BuildWavHeader(const WaveFormatEx& format, std::uint32_t dataSize) {
  std::array<std::uint8_t, kWavHeaderBytes> header{};
  std::uint8_t* at = header.data();
  std::memcpy(at, "RIFF", 4);
  PutLe32(at + 4, dataSize + static_cast<std::uint32_t>(kWavHeaderBytes - 8));
  std::memcpy(at + 8, "WAVEfmt ", 8);
  PutLe32(at + 16, 18);
  PutLe16(at + 20, format.wFormatTag);
  PutLe16(at + 22, format.nChannels);
  PutLe32(at + 24, format.nSamplesPerSec);
  PutLe32(at + 28, format.nAvgBytesPerSec);
  PutLe16(at + 32, format.nBlockAlign);
  PutLe16(at + 34, format.wBitsPerSample);
  PutLe16(at + 36, format.cbSize);
  std::memcpy(at + 38, "data", 4);
  PutLe32(at + 42, dataSize);
  return header;
}
