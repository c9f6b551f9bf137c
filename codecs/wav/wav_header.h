#pragma once

#include <array>
#include <cstdint>

#include "codecs/wav/wave_format.h"

// The header the rip writes before a track's audio: RIFF, an 18-byte format
// chunk and the data chunk's header.
inline constexpr std::size_t kWavHeaderBytes = 46;

// The largest audio a WAV file can announce: its RIFF size is 32 bits.
inline constexpr std::uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - (kWavHeaderBytes - 8);

std::array<std::uint8_t, kWavHeaderBytes> BuildWavHeader(const WaveFormatEx& format, std::uint32_t dataSize);

// The canonical header, with a 16-byte format chunk: what a WAV file kept
// for the user carries, as every program that reads WAV takes it.
inline constexpr std::size_t kCanonicalWavHeaderBytes = 44;
inline constexpr std::uint64_t kMaxCanonicalWavDataBytes = 0xFFFFFFFFull - (kCanonicalWavHeaderBytes - 8);

std::array<std::uint8_t, kCanonicalWavHeaderBytes> BuildCanonicalWavHeader(const WaveFormatEx& format,
                                                                           std::uint32_t dataSize);
