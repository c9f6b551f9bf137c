#pragma once

#include <functional>
#include <utility>

#include "platform/sector_reader.h"

// Reads each sector once, as fast as the drive goes. A read the drive
// reports failed is retried, then sector by sector; a sector that keeps
// failing becomes silence.
class BurstReader : public SectorReader {
 public:
  // Reads sectors [first, first + count) into buffer, true when the device
  // says it read them all.
  using ReadSectors = std::function<bool(int first, std::uint8_t* buffer, int count)>;

  explicit BurstReader(ReadSectors readSectors) : m_readSectors(std::move(readSectors)) {}
  void Read(int firstSector, std::uint8_t* buffer, int count, SectorReadLog& log) override;

 private:
  bool ReadWithRetries(int firstSector, std::uint8_t* buffer, int count);

  ReadSectors m_readSectors;
};
