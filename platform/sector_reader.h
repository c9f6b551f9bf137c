#pragma once

#include <cstdint>

#include "platform/sector_read_log.h"

// Reads a drive's audio sectors one way or another (in a burst, or checked
// by libcdio-paranoia). A sector that stays unreadable comes back as
// silence and is marked so in the log; a read never fails as a whole.
class SectorReader {
 public:
  virtual ~SectorReader() = default;
  // Sectors [firstSector, firstSector + count) as little-endian 16-bit
  // stereo samples. Reading on from where the last read ended is cheapest.
  virtual void Read(int firstSector, std::uint8_t* buffer, int count, SectorReadLog& log) = 0;
};
