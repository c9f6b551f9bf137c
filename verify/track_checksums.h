#pragma once

#include <cstdint>

// What one track's audio, read whole, adds up to.
struct TrackChecksums {
  std::uint32_t copyCrc = 0;  // CRC-32 (as zlib's) of all its bytes
  std::uint32_t accurateRipV1 = 0;
  std::uint32_t accurateRipV2 = 0;
  std::uint64_t bytes = 0;

  bool operator==(const TrackChecksums&) const = default;
};
