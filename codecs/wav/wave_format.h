#pragma once

#include <cstdint>

// The format record of a WAV file, field for field as its 18-byte format
// chunk holds it. The rip's temporary files and the APE module's interface
// both use it.
struct WaveFormatEx {
  std::uint16_t wFormatTag;
  std::uint16_t nChannels;
  std::uint32_t nSamplesPerSec;
  std::uint32_t nAvgBytesPerSec;
  std::uint16_t nBlockAlign;
  std::uint16_t wBitsPerSample;
  std::uint16_t cbSize;
};

// 44.1 kHz, 16-bit, stereo PCM: what a CD holds.
inline constexpr WaveFormatEx kCdAudioFormat{1, 2, 44100, 176400, 4, 16, 0};
