/*
 * Runs the adaptive filters on known input and compares their outputs step by step. The plain path
 * is pinned by a few hand-worked values and then serves as the reference for the other available
 * paths, at the orders and shifts that the compression levels use. A last test covers a level
 * whose cascade changes nothing.
 */
#include "codecs/apecompress/nn_filter.h"

#include <gtest/gtest.h>

#include <vector>

#include "codecs/apecompress/compression_level.h"
#include "codecs/apecompress/nn_filter_cascade.h"

namespace {

// Full-scale and beyond (the residual feeding a filter exceeds 16 bits), with
// quiet stretches, long enough to roll the filters' windows several times.
std::vector<std::int32_t> HardInput() {
  std::vector<std::int32_t> input;
  std::uint32_t state = 5;
  for (int i = 0; i < 30000; ++i) {
    state = state * 1664525u + 1013904223u;
    const auto noise = static_cast<std::int32_t>(state) >> 14;  // about +-131072
    // The third of every three 3000-step stretches is quiet: a further shift by 12 leaves values
    // from -32 to 31.
    input.push_back((i / 3000) % 3 == 2 ? noise >> 12 : noise);
  }
  return input;
}

TEST(NNFilterTest, FirstOutputsAreTheHandWorkedOnes) {
  // Nothing to predict from at first; the third step sees the first adaptation.
  CNNFilter filter(16, 11, NNFilterPath::Plain);
  std::vector<std::int32_t> outputs;
  for (int i = 0; i < 3; ++i) outputs.push_back(filter.Compress(1000));
  // The third output is 16 below its input, the first sign of a prediction.
  EXPECT_EQ(outputs, (std::vector<std::int32_t>{1000, 1000, 984}));
}

TEST(NNFilterTest, EveryPathAgreesWithPlainForEveryOrderAndAcrossReset) {
  const std::vector<std::int32_t> input = HardInput();
  for (const NNFilterPath path : AvailableNNFilterPaths()) {
    for (const int level : {2000, 3000, 4000, 5000}) {
      for (const NNFilterShape& shape : NNFilterShapes(level)) {
        CNNFilter plain(shape.order, shape.shift, NNFilterPath::Plain);
        CNNFilter vector(shape.order, shape.shift, path);
        // The second pass feeds the same input after Reset, so a path that clears less of its
        // state than the plain one drifts apart here.
        for (int pass = 0; pass < 2; ++pass) {
          for (std::size_t i = 0; i < input.size(); ++i) {
            ASSERT_EQ(vector.Compress(input[i]), plain.Compress(input[i]))
                << NNFilterPathName(path) << " order " << shape.order << " step " << i;
          }
          plain.Reset();
          vector.Reset();
        }
      }
    }
  }
}

TEST(NNFilterCascadeTest, LevelOneThousandPassesResidualsThrough) {
  CNNFilterCascade cascade(1000, FastestNNFilterPath());
  // Two of the values do not fit 16 bits, so narrowing on the way through would show.
  for (const std::int32_t value : {0, 5, -70000, 123456}) EXPECT_EQ(cascade.Compress(value), value);
}

}  // namespace
