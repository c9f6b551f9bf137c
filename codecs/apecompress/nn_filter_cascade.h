#pragma once

#include <cstdint>
#include <vector>

#include "codecs/apecompress/nn_filter.h"

// One channel's NN filters for a compression level, applied in turn.
class CNNFilterCascade {
 public:
  CNNFilterCascade(int level, NNFilterPath path);

  // Starts a new frame.
  void Reset();
  std::int32_t Compress(std::int32_t input);

 private:
  std::vector<CNNFilter> m_filters;
};
