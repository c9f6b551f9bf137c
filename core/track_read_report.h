#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/read_settings.h"

// How a track was read, for the rip log: the mode and offset it was read
// with, the sectors that needed reading again or stayed unreadable (and
// became silence), what libcdio-paranoia corrected, and in test-and-copy
// mode the CRC32 of the test read (to set beside the copy's CRC).
//
// Sectors are the disc's, counted from the first track's start as the drive
// numbers them, ascending.
struct TrackReadReport {
  ReadMode mode = ReadMode::Burst;
  int offsetSamples = 0;
  bool testAndCopy = false;
  std::vector<int> reReadSectors;
  std::vector<int> silencedSectors;
  int jitterReports = 0;   // paranoia's corrections of misplaced reads
  int scratchReports = 0;  // its repairs of dropped or doubled samples
  std::optional<std::uint32_t> testCrc;  // test-and-copy only, over the whole track
};
