#include "core/hidden_audio.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kSectorBytes = CdDevice::kSectorBytes;
constexpr int kChunkSectors = 25;

// The disc's sectors before its first track as the one track of a disc.
class HiddenStretchDevice : public CdDevice {
 public:
  HiddenStretchDevice(CCdDrive& disc, int sectors) : m_disc(disc), m_sectors(sectors) {}

  bool HasMedium() override { return true; }
  bool ReadToc(CdToc& toc) override {
    toc.firstTrackNumber = 0;
    toc.entries = {TocEntryAt(0, true), TocEntryAt(m_sectors, false)};
    return true;
  }
  bool ReadAudioSectors(int firstSector, std::uint8_t* buffer, int count) override {
    return m_disc.ReadSectors(firstSector, buffer, count) == 1;
  }
  std::optional<DriveIdentity> Identify() override { return m_disc.GetDriveIdentity(); }
  std::unique_ptr<SectorReader> OpenSecureReader() override { return m_disc.OpenSecureReader(); }
  bool ReadsAnyOrderAsFast() override { return m_disc.ReadsAnyOrderAsFast(); }

 private:
  CCdDrive& m_disc;
  const int m_sectors;
};

// Hands out its one device, once.
class HiddenStretchLayer : public CdDeviceLayer {
 public:
  explicit HiddenStretchLayer(std::unique_ptr<CdDevice> device) : m_device(std::move(device)) {}
  std::vector<std::string> ListDrives() override { return {}; }
  std::unique_ptr<CdDevice> OpenDevice(const std::string&) override { return std::move(m_device); }

 private:
  std::unique_ptr<CdDevice> m_device;
};

}  // namespace

int SectorsBeforeFirstTrack(const CCdDrive& disc) {
  return disc.IsAudioTrack(1) ? std::max(disc.GetTrackFirstSector(1), 0) : 0;
}

HiddenAudio FindHiddenAudio(CCdDrive& disc) {
  const int sectors = SectorsBeforeFirstTrack(disc);
  if (sectors == 0) return HiddenAudio::None;
  if (sectors < kShortestHiddenTrackSectors) return HiddenAudio::TooShort;
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkSectors) * kSectorBytes);
  for (int first = 0; first < sectors; first += kChunkSectors) {
    const int count = std::min(kChunkSectors, sectors - first);
    if (disc.ReadSectors(first, chunk.data(), count) != 1) return HiddenAudio::Unreadable;
    const auto end = chunk.begin() + static_cast<std::ptrdiff_t>(count) * kSectorBytes;
    if (std::any_of(chunk.begin(), end, [](std::uint8_t byte) { return byte != 0; })) return HiddenAudio::Sound;
  }
  return HiddenAudio::Silent;
}

std::unique_ptr<CCdDrive> OpenHiddenStretch(CCdDrive& disc) {
  const int sectors = SectorsBeforeFirstTrack(disc);
  if (sectors == 0) return nullptr;
  auto view = std::make_unique<CCdDrive>();
  view->UseDeviceLayer(std::make_unique<HiddenStretchLayer>(std::make_unique<HiddenStretchDevice>(disc, sectors)));
  int tracks = 0;
  view->Open(disc.GetDeviceName(), tracks);
  return tracks == 1 ? std::move(view) : nullptr;
}
