#pragma once

#include <vector>

// How the K-weighting runs. Serial: a frame's two channels in one vector,
// the shelf then the high-pass, on any processor. Staggered: both stages in
// one vector of four lanes, the high-pass a step behind the shelf, where the
// processor has AVX2 and FMA. The two agree to rounding, not bit for bit.
enum class KWeightingPath { Serial, Staggered };

bool IsKWeightingPathAvailable(KWeightingPath path);
// The paths this build and this processor can run, the fastest last.
std::vector<KWeightingPath> AvailableKWeightingPaths();
KWeightingPath FastestKWeightingPath();
