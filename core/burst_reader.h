#pragma once

#include "core/cd_drive.h"
#include "platform/sector_reader.h"

// Reads each sector once, as fast as the drive goes. A read the drive
// reports failed is retried, then sector by sector; a sector that keeps
// failing becomes silence.
class BurstReader : public SectorReader {
 public:
  explicit BurstReader(CCdDrive& drive) : m_drive(drive) {}
  void Read(int firstSector, std::uint8_t* buffer, int count, SectorReadLog& log) override;

 private:
  bool ReadWithRetries(int firstSector, std::uint8_t* buffer, int count);

  CCdDrive& m_drive;
};
