#include "core/burst_reader.h"

#include <cstring>

#include "platform/cd_device.h"

namespace {

constexpr int kSectorBytes = CdDevice::kSectorBytes;
constexpr int kReadAttempts = 3;

}  // namespace

// The buffer is cleared before every attempt: a device that claims a read it
// did not make must leave silence, never the chunk before.
bool BurstReader::ReadWithRetries(int firstSector, std::uint8_t* buffer, int count) {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    std::memset(buffer, 0, static_cast<std::size_t>(count) * kSectorBytes);
    if (m_readSectors(firstSector, buffer, count)) return true;
  }
  return false;
}

void BurstReader::Read(int firstSector, std::uint8_t* buffer, int count, SectorReadLog& log) {
  if (ReadWithRetries(firstSector, buffer, count)) return;
  for (int i = 0; i < count; ++i) {
    std::uint8_t* sector = buffer + static_cast<std::size_t>(i) * kSectorBytes;
    log.MarkReRead(firstSector + i);
    if (!ReadWithRetries(firstSector + i, sector, 1)) {
      std::memset(sector, 0, kSectorBytes);
      log.MarkUnreadable(firstSector + i);
    }
  }
}
