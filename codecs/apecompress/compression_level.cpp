/*
 * Maps a compression level to its frame length and filter shapes by fixed rules; callers validate
 * the level first, because unknown values fall through to defaults.
 */
#include "codecs/apecompress/compression_level.h"

namespace {
constexpr std::uint32_t BASE_BLOCKS_PER_FRAME = 73728;
}

bool IsValidCompressionLevel(int level) {
  return level >= 1000 && level <= 5000 && level % 1000 == 0;
}

std::uint32_t BlocksPerFrame(int level) {
  if (level == 4000) return 4 * BASE_BLOCKS_PER_FRAME;
  if (level == 5000) return 16 * BASE_BLOCKS_PER_FRAME;
  return BASE_BLOCKS_PER_FRAME;
}

std::vector<NNFilterShape> NNFilterShapes(int level) {
  switch (level) {
    case 2000: return {{16, 11}};
    case 3000: return {{64, 11}};
    case 4000: return {{256, 13}, {32, 10}};
    case 5000: return {{1280, 15}, {256, 13}, {16, 11}};
    // Level 1000 lands here and runs without NN filters.
    default: return {};
  }
}
