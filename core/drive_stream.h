#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/sector_reader.h"

// The drive's audio as one run of samples (a sample is a stereo pair, 4
// bytes; sample n lies in sector n / 588), so that a read offset can take
// any sample as a track's first. Samples outside the readable sectors
// [firstReadable, endReadable) come back as silence without asking the
// drive. A read that goes on from where the last one ended does not read
// the sector they share again, so a secure reader is never sent back.
class DriveStream {
 public:
  DriveStream(SectorReader& reader, SectorReadLog& log, int firstReadable, int endReadable);

  // The sector a sample lies in; sample -1 lies in sector -1.
  static std::int64_t SectorOf(std::int64_t sample);

  void Read(std::int64_t firstSample, std::uint8_t* buffer, std::int64_t samples);
  // The next read asks the drive again for every sector.
  void Forget() { m_keptSector = kNoSector; }

 private:
  static constexpr std::int64_t kNoSector = std::numeric_limits<std::int64_t>::min();

  void ReadSectors(std::int64_t first, std::uint8_t* buffer, std::int64_t count);

  SectorReader& m_reader;
  SectorReadLog& m_log;
  int m_firstReadable;
  int m_endReadable;
  std::int64_t m_keptSector = kNoSector;  // the last sector read, kept in m_kept
  std::vector<std::uint8_t> m_kept;
  std::vector<std::uint8_t> m_sectors;    // reused between reads
};
