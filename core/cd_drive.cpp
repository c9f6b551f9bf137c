/*
 * Keeps one opened device with its table of contents and answers questions about tracks from that
 * table. Open fills the table and the track count together, and the track queries check their
 * 1-based number against that count before they index it. The table's last entry is the lead-out,
 * which gives the last track its end. Reading, disc text and identity are passed to the device;
 * without one they give a failure or an empty result.
 */
#include "core/cd_drive.h"

#include "core/burst_reader.h"
#include "core/subchannel_indexes.h"
#include "platform/cdio_device_layer.h"

namespace {

// Disc addresses count from two seconds before sector 0: 2 x 75 frames.
constexpr int kLeadInFrames = 150;
// From the end of a session's last track to the start of the next session's
// first: lead-out (6750), lead-in (4500) and pregap (150).
constexpr int kSessionGapSectors = 11400;

}  // namespace

CCdDrive::CCdDrive() : m_pLayer(std::make_unique<CdioDeviceLayer>()) {}

CCdDrive::~CCdDrive() = default;

// The device goes before the layer that opened it is replaced, and the table with it, so no track
// of the old device can still be asked for.
void CCdDrive::UseDeviceLayer(std::unique_ptr<CdDeviceLayer> layer) {
  m_pDevice.reset();
  m_toc = {};
  m_nTrackCount = 0;
  m_pLayer = std::move(layer);
}

std::vector<std::string> CCdDrive::EnumCdDrives() { return m_pLayer->ListDrives(); }

int CCdDrive::Open(const std::string& device, int& trackCount) {
  trackCount = 0;
  m_pDevice.reset();
  m_toc = {};
  m_nTrackCount = 0;
  m_strDevice = device;
  m_pDevice = m_pLayer->OpenDevice(device);
  if (!m_pDevice) return OPEN_FAILED;
  // Two entries are the least that make a disc: one track and the lead-out. A drive without a
  // readable disc still returns OPENED, with a track count of 0.
  if (m_pDevice->HasMedium() && m_pDevice->ReadToc(m_toc) && m_toc.entries.size() >= 2) {
    trackCount = static_cast<int>(m_toc.entries.size()) - 1;
    if (m_pDevice->Identify()) ReadSubchannelIndexes(*m_pDevice, m_toc);
  } else {
    // A failed read may have left entries behind.
    m_toc = {};
  }
  m_nTrackCount = trackCount;
  return OPENED;
}

// Turns an entry's minute, second and frame into a sector, with 75 frames a second and 4500 a
// minute: 00:02:00 is sector 0 and 01:00:00 is 4350. The entry is 0-based, so the track count
// itself addresses the lead-out.
int CCdDrive::SectorAt(int entry) const {
  const CdTocEntry& address = m_toc.entries[static_cast<std::size_t>(entry)];
  return address.minute * 4500 + address.second * 75 + address.frame - kLeadInFrames;
}

int CCdDrive::GetTrackFirstSector(int track) const {
  return track >= 1 && track <= m_nTrackCount ? SectorAt(track - 1) : 0;
}

// Works back from the start of the following entry. If a data track in a later session starts at
// 20000, the audio track before it ends at 20000 - 11400 - 1 = 8599. An unknown track gives -1
// against a first sector of 0, so its length comes out as 0.
int CCdDrive::GetTrackLastSector(int track) const {
  if (track < 1 || track > m_nTrackCount) return -1;
  return SectorAt(track) - SectorsBeforeNextTrack(track) - 1;
}

// An audio track runs on to the next track's start (the next pregap rips
// with it) unless that is a data track: then it ends where the data's pregap
// or the audio session's lead-out begins, never decoding data as sound.
int CCdDrive::SectorsBeforeNextTrack(int track) const {
  // After the last track comes the lead-out, which is not a data track and takes nothing off.
  const bool nextIsData = track < m_nTrackCount && !IsAudioTrack(track + 1);
  if (!IsAudioTrack(track) || !nextIsData) return 0;
  const CdTocEntry& next = m_toc.entries[static_cast<std::size_t>(track)];
  const CdTocEntry& self = m_toc.entries[static_cast<std::size_t>(track - 1)];
  return next.session > self.session ? kSessionGapSectors : next.pregapSectors;
}

bool CCdDrive::IsAudioTrack(int track) const {
  return track >= 1 && track <= m_nTrackCount && m_toc.entries[static_cast<std::size_t>(track - 1)].isAudio;
}

bool CCdDrive::IsPreEmphasized(int track) const {
  return IsAudioTrack(track) && m_toc.entries[static_cast<std::size_t>(track - 1)].preEmphasis;
}

int CCdDrive::ReadSectors(int firstSector, std::uint8_t* buffer, int count) {
  return m_pDevice && m_pDevice->ReadAudioSectors(firstSector, buffer, count) ? 1 : 0;
}

DiscMetadata CCdDrive::GetDiscMetadata(const std::string& forcedEncoding) const {
  return m_pDevice ? m_pDevice->ReadDiscText(forcedEncoding) : DiscMetadata{};
}

std::optional<DriveIdentity> CCdDrive::GetDriveIdentity() const {
  return m_pDevice ? m_pDevice->Identify() : std::nullopt;
}

bool CCdDrive::ReadsAnyOrderAsFast() const { return m_pDevice && m_pDevice->ReadsAnyOrderAsFast(); }

std::unique_ptr<SectorReader> CCdDrive::OpenSecureReader() {
  return m_pDevice ? m_pDevice->OpenSecureReader() : nullptr;
}

std::unique_ptr<SectorReader> CCdDrive::OpenAnotherBurstReader() {
  std::shared_ptr<CdDevice> device = m_pDevice ? m_pDevice->OpenAnotherReader() : nullptr;
  if (!device) return nullptr;
  // The reader's function holds the device, which therefore lives as long as the reader, even if
  // this drive is reopened or closed. Ownership is shared because std::function needs a callable
  // that can be copied.
  return std::make_unique<BurstReader>([device](int first, std::uint8_t* buffer, int count) {
    return device->ReadAudioSectors(first, buffer, count);
  });
}
