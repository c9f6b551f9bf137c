#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The blocks in front of the frame data of a version 3990 file, serialised
// little-endian: descriptor (52 bytes), header (24 bytes), seek table.
inline constexpr std::uint32_t APE_DESCRIPTOR_BYTES = 52;
inline constexpr std::uint32_t APE_HEADER_BYTES = 24;

using Md5Digest = std::array<std::uint8_t, 16>;

struct ApeStreamInfo {
  int level = 0;
  std::uint32_t blocksPerFrame = 0;
  std::uint32_t finalFrameBlocks = 0;
  std::uint32_t totalFrames = 0;
  std::uint32_t sampleRate = 0;
};

std::vector<std::uint8_t> DescriptorBytes(std::uint32_t seekTableBytes, std::uint64_t frameDataBytes,
                                          const Md5Digest& md5);
std::vector<std::uint8_t> HeaderBytes(const ApeStreamInfo& info);
std::vector<std::uint8_t> SeekTableBytes(const std::vector<std::uint32_t>& frameOffsets);
