#include "codecs/apecompress/predictor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PredictorCase {
  const char* what;
  std::vector<std::pair<std::int32_t, std::int32_t>> inputs;  // own sample, cross sample
  std::vector<std::int32_t> residuals;                         // worked out by hand
};

// A constant input shows the first-order filter's memory is the previous raw
// input and the starting weights; a cross input that steps in shows its
// history includes the current value.
TEST(PredictorTest, FirstResidualsAreTheHandWorkedOnes) {
  const PredictorCase cases[] = {
      {"constant own input", {{100, 0}, {100, 0}, {100, 0}}, {100, -62, 43}},
      {"cross input", {{0, 64}, {10, 64}, {10, 64}}, {0, 10, -5}},
  };
  for (const PredictorCase& test : cases) {
    CPredictor predictor;
    std::vector<std::int32_t> residuals;
    for (const auto& [sample, cross] : test.inputs) residuals.push_back(predictor.Compress(sample, cross));
    EXPECT_EQ(residuals, test.residuals) << test.what;
  }
}

TEST(PredictorTest, ResetForgetsTheFrameBefore) {
  CPredictor fresh;
  CPredictor used;
  for (int i = 0; i < 1000; ++i) used.Compress(i * 37 % 2001 - 1000, i * 11 % 501);
  used.Reset();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(used.Compress(i * 13, -i), fresh.Compress(i * 13, -i));
}

}  // namespace
