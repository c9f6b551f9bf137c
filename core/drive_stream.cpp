#include "core/drive_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/cd_device.h"

namespace {

constexpr std::int64_t kSectorBytes = CdDevice::kSectorBytes;
constexpr std::int64_t kSampleBytes = 4;
constexpr std::int64_t kSamplesPerSector = kSectorBytes / kSampleBytes;

}  // namespace

std::int64_t DriveStream::SectorOf(std::int64_t sample) {
  return sample >= 0 ? sample / kSamplesPerSector : -((-sample + kSamplesPerSector - 1) / kSamplesPerSector);
}

DriveStream::DriveStream(SectorReader& reader, SectorReadLog& log, int firstReadable, int endReadable)
    : m_reader(reader), m_log(log), m_firstReadable(firstReadable), m_endReadable(endReadable),
      m_kept(static_cast<std::size_t>(kSectorBytes)) {}

void DriveStream::Read(std::int64_t firstSample, std::uint8_t* buffer, std::int64_t samples) {
  if (samples <= 0) return;
  const std::int64_t firstSector = SectorOf(firstSample);
  const std::int64_t endSector = SectorOf(firstSample + samples - 1) + 1;
  m_sectors.resize(static_cast<std::size_t>((endSector - firstSector) * kSectorBytes));
  std::int64_t from = firstSector;
  if (from == m_keptSector) {
    std::memcpy(m_sectors.data(), m_kept.data(), static_cast<std::size_t>(kSectorBytes));
    ++from;
  }
  ReadSectors(from, m_sectors.data() + (from - firstSector) * kSectorBytes, endSector - from);
  m_keptSector = endSector - 1;
  std::memcpy(m_kept.data(), m_sectors.data() + (endSector - 1 - firstSector) * kSectorBytes,
              static_cast<std::size_t>(kSectorBytes));
  const std::int64_t skip = (firstSample - firstSector * kSamplesPerSector) * kSampleBytes;
  std::memcpy(buffer, m_sectors.data() + skip, static_cast<std::size_t>(samples * kSampleBytes));
}

// Sectors before the readable ones and after them are silence; only the
// readable middle goes to the drive.
void DriveStream::ReadSectors(std::int64_t first, std::uint8_t* buffer, std::int64_t count) {
  const std::int64_t end = first + count;
  const std::int64_t readFirst = std::clamp<std::int64_t>(first, m_firstReadable, m_endReadable);
  const std::int64_t readEnd = std::clamp<std::int64_t>(end, readFirst, m_endReadable);
  std::memset(buffer, 0, static_cast<std::size_t>(count * kSectorBytes));
  if (readEnd > readFirst) {
    m_reader.Read(static_cast<int>(readFirst), buffer + (readFirst - first) * kSectorBytes,
                  static_cast<int>(readEnd - readFirst), m_log);
  }
}
