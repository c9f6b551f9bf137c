#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 16-bit stereo PCM (interleaved little-endian left/right) for the encoder's
// tests, and small helpers around it.
using Pcm = std::vector<std::uint8_t>;

inline constexpr std::uint32_t BLOCKS_PER_FRAME_3000 = 73728;

// The golden vectors of the format note: integer-only, reproducible.
Pcm GoldenLcg();
Pcm GoldenSaw();
Pcm GoldenSegments();

Pcm Silence(std::uint32_t blocks);
Pcm Sine(std::uint32_t blocks);  // 440 Hz left, 660 Hz right
Pcm FullScaleSquare(std::uint32_t blocks);
Pcm FullScaleNoise(std::uint32_t blocks, std::uint32_t seed = 1);
Pcm MonoSine(std::uint32_t blocks);  // left == right
// Frames of music-like signal, silence and L == R, boundaries off the frames.
Pcm MixedFrames();
Pcm Concatenate(const std::vector<Pcm>& parts);

std::string HexText(const std::uint8_t* data, std::size_t size);
// Lower-case hexadecimal MD5 of bytes.
std::string Md5Hex(const std::uint8_t* data, std::size_t size);
std::string Md5Hex(const std::vector<std::uint8_t>& bytes);
