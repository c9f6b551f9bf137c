/*
 * Runs each sample through the level's adaptive filters as a chain, each output being the next
 * input, so the order NNFilterShapes gives shapes the result.
 */
#include "codecs/apecompress/nn_filter_cascade.h"

#include "codecs/apecompress/compression_level.h"

CNNFilterCascade::CNNFilterCascade(int level, NNFilterPath path) {
  for (const NNFilterShape& shape : NNFilterShapes(level)) {
    m_filters.emplace_back(shape.order, shape.shift, path);
  }
}

void CNNFilterCascade::Reset() {
  for (CNNFilter& filter : m_filters) filter.Reset();
}

std::int32_t CNNFilterCascade::Compress(std::int32_t input) {
  for (CNNFilter& filter : m_filters) input = filter.Compress(input);
  return input;
}
