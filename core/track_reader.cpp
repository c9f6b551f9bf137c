#include "core/track_reader.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>

#include "core/burst_reader.h"

namespace {

constexpr int kSectorBytes = CdDevice::kSectorBytes;
constexpr std::int64_t kSamplesPerSector = kSectorBytes / 4;
constexpr int kTestChunkSectors = 13;
// A sector whose test and copy reads differ is read again until a read
// agrees with one before it, at most this often.
constexpr int kTestAndCopyRereads = 4;

std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  return static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

std::uint32_t SectorCrc(const std::uint8_t* sector) { return Crc(sector, kSectorBytes); }

std::vector<int> Merged(const std::vector<int>& a, const std::vector<int>& b) {
  std::set<int> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  return std::vector<int>(all.begin(), all.end());
}

// Where the drive's audio can be read: from the first audio track's start
// to the last audio track's end. Beyond lie the lead-in and lead-out, or a
// data session, which no offset may read as sound.
std::pair<int, int> AudioExtent(const CCdDrive& drive) {
  int first = INT_MAX;
  int end = 0;
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    if (!drive.IsAudioTrack(track)) continue;
    first = std::min(first, drive.GetTrackFirstSector(track));
    end = std::max(end, drive.GetTrackLastSector(track) + 1);
  }
  return {first == INT_MAX ? 0 : first, end};
}

std::unique_ptr<SectorReader> ReaderFor(CCdDrive& drive, ReadSettings& settings) {
  if (settings.mode == ReadMode::Secure) {
    if (std::unique_ptr<SectorReader> secure = drive.OpenSecureReader()) return secure;
    settings.mode = ReadMode::Burst;  // the device has no secure reading: the report says so
  }
  return std::make_unique<BurstReader>(
      [&drive](int first, std::uint8_t* buffer, int count) { return drive.ReadSectors(first, buffer, count) == 1; });
}

}  // namespace

TrackReader::TrackReader(CCdDrive& drive, const ReadSettings& settings)
    : m_drive(drive), m_settings(settings), m_reader(ReaderFor(drive, m_settings)) {
  StartStream();
}

TrackReader::TrackReader(CCdDrive& drive, const ReadSettings& settings, std::unique_ptr<SectorReader> burstReader)
    : m_drive(drive), m_settings(settings), m_reader(std::move(burstReader)) {
  m_settings.mode = ReadMode::Burst;
  StartStream();
}

void TrackReader::StartStream() {
  const auto [first, end] = AudioExtent(m_drive);
  m_stream = std::make_unique<DriveStream>(*m_reader, m_log, first, end);
}

std::int64_t TrackReader::DriveSample(std::int64_t trackSector) const {
  return (m_firstSector + trackSector) * kSamplesPerSector + m_settings.offsetSamples;
}

bool TrackReader::BeginTrack(int track, const std::function<bool()>& stopRequested) {
  m_firstSector = m_drive.GetTrackFirstSector(track);
  m_sectorCount = std::max(0, m_drive.GetTrackLastSector(track) - m_firstSector + 1);
  m_nextSector = 0;
  m_testCrcs.clear();
  m_testCrc = 0;
  m_comparedAgain.clear();
  m_neverSettled.clear();
  if (!m_settings.testAndCopy) return true;
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kTestChunkSectors) * kSectorBytes);
  while (m_nextSector < m_sectorCount) {
    if (stopRequested()) return false;
    TestRead(chunk.data(), std::min(kTestChunkSectors, m_sectorCount - m_nextSector));
  }
  m_nextSector = 0;
  m_stream->Forget();
  return true;
}

void TrackReader::TestRead(std::uint8_t* buffer, int sectors) {
  m_stream->Read(DriveSample(m_nextSector), buffer, sectors * kSamplesPerSector);
  for (int i = 0; i < sectors; ++i) m_testCrcs.push_back(SectorCrc(buffer + i * kSectorBytes));
  m_testCrc = Crc(buffer, static_cast<std::size_t>(sectors) * kSectorBytes, m_testCrc);
  m_nextSector += sectors;
}

void TrackReader::Read(std::uint8_t* buffer, int sectors) {
  m_stream->Read(DriveSample(m_nextSector), buffer, sectors * kSamplesPerSector);
  if (m_settings.testAndCopy) {
    for (int i = 0; i < sectors; ++i) CompareWithTestRead(buffer + i * kSectorBytes, m_nextSector + i);
  }
  m_nextSector += sectors;
}

// The copy of a sector that differs from its test read is not trusted:
// it is read again until a read agrees with an earlier one, which then
// stands; one that never does becomes silence.
void TrackReader::CompareWithTestRead(std::uint8_t* sector, int trackSector) {
  const auto index = static_cast<std::size_t>(trackSector);
  std::vector<std::uint32_t> seen = {m_testCrcs[index], SectorCrc(sector)};
  if (seen[0] == seen[1]) return;
  m_comparedAgain.push_back(m_firstSector + trackSector);
  std::vector<std::uint8_t> again(kSectorBytes);
  bool settled = false;
  for (int attempt = 0; attempt < kTestAndCopyRereads && !settled; ++attempt) {
    m_stream->Forget();
    m_stream->Read(DriveSample(trackSector), again.data(), kSamplesPerSector);
    const std::uint32_t crc = SectorCrc(again.data());
    settled = std::find(seen.begin(), seen.end(), crc) != seen.end();
    seen.push_back(crc);
  }
  m_stream->Forget();
  if (settled) {
    std::memcpy(sector, again.data(), kSectorBytes);
  } else {
    std::memset(sector, 0, kSectorBytes);
    m_neverSettled.push_back(m_firstSector + trackSector);
  }
}

TrackReadReport TrackReader::EndTrack() {
  // The drive sectors the track's audio came from, its neighbours' shared
  // sectors included: a silenced one fails both tracks.
  const auto firstSector = static_cast<int>(DriveStream::SectorOf(DriveSample(0)));
  const auto endSector = static_cast<int>(DriveStream::SectorOf(DriveSample(m_sectorCount) - 1) + 1);
  const SectorReadLog::Summary summary = m_log.Over(firstSector, endSector);
  TrackReadReport report;
  report.mode = m_settings.mode;
  report.offsetSamples = m_settings.offsetSamples;
  report.testAndCopy = m_settings.testAndCopy;
  report.reReadSectors = Merged(summary.reRead, m_comparedAgain);
  report.silencedSectors = Merged(summary.unreadable, m_neverSettled);
  report.jitterReports = summary.jitterReports;
  report.scratchReports = summary.scratchReports;
  if (m_settings.testAndCopy) report.testCrc = m_testCrc;
  return report;
}
