/*
 * Asks the processor which filter implementations it can run and lists them in order of speed, so
 * that the default choice is the last entry.
 */
#include "loudness/k_weighting_path.h"

bool IsKWeightingPathAvailable(KWeightingPath path) {
  switch (path) {
    case KWeightingPath::Serial:
      return true;
    case KWeightingPath::Staggered:
#if defined(__x86_64__)
      // Detection may not have run yet when asked during static initialisation.
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
      return false;
#endif
  }
  return false;
}

std::vector<KWeightingPath> AvailableKWeightingPaths() {
  std::vector<KWeightingPath> paths;
  // The order matters, as FastestKWeightingPath takes the last entry. Serial is available
  // everywhere and keeps the list from being empty.
  for (const KWeightingPath path : {KWeightingPath::Serial, KWeightingPath::Staggered}) {
    if (IsKWeightingPathAvailable(path)) paths.push_back(path);
  }
  return paths;
}

KWeightingPath FastestKWeightingPath() { return AvailableKWeightingPaths().back(); }
