#pragma once

#include <cstdint>
#include <vector>

// What a compression level (1000..5000) decides: the frame length and the
// NN filters, listed in the order the encoder applies them.
struct NNFilterShape {
  int order;
  int shift;
};

bool IsValidCompressionLevel(int level);
std::uint32_t BlocksPerFrame(int level);
std::vector<NNFilterShape> NNFilterShapes(int level);
