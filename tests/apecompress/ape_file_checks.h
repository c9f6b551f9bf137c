#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ape_test_signals.h"
#include "codecs/apecompress/nn_filter.h"

// What a 3990 file's front says, read back independently of the encoder.
struct ApeFileLayout {
  std::uint32_t seekTableBytes = 0;
  std::uint64_t frameDataBytes = 0;
  std::vector<std::uint8_t> md5;
  int level = 0;
  std::uint32_t blocksPerFrame = 0;
  std::uint32_t finalFrameBlocks = 0;
  std::uint32_t totalFrames = 0;
  std::vector<std::uint32_t> seekTable;
  std::uint32_t frameDataOffset = 0;
};

ApeFileLayout ReadApeLayout(const std::vector<std::uint8_t>& file);

// The checks that only the reference decoder would otherwise make: header
// fields, seek entries where each frame really starts, frames ending in the
// flush tail, the pad to a word, every frame's CRC, the stored MD5.
void ExpectWellFormedApe(const std::vector<std::uint8_t>& file, const Pcm& pcm, int level);

inline const std::vector<std::size_t> ODD_PIECES = {1, 1023, 7, 4096, 333};

// Encodes `pcm` with CApeCompressor fed in pieces of the given sizes (cycled).
int EncodeWithCompressor(const Pcm& pcm, int level, const std::string& path,
                         const std::vector<std::size_t>& pieceSizes = ODD_PIECES,
                         NNFilterPath nnFilterPath = FastestNNFilterPath());
