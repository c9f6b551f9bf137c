#pragma once

#include <memory>

#include "platform/cd_device.h"

// A drive or libcdio image whose disc text is its CD-Text, decoded by our
// text decoder; everything else is the wrapped device's.
class CdTextDevice : public CdDevice {
 public:
  explicit CdTextDevice(std::unique_ptr<CdDevice> device) : m_device(std::move(device)) {}

  bool HasMedium() override { return m_device->HasMedium(); }
  bool ReadToc(CdToc& toc) override { return m_device->ReadToc(toc); }
  bool ReadAudioSectors(int firstSector, std::uint8_t* buffer, int count) override {
    return m_device->ReadAudioSectors(firstSector, buffer, count);
  }
  DiscMetadata ReadDiscText(const std::string& forcedEncoding) override;
  RawCdText ReadRawCdText() override { return m_device->ReadRawCdText(); }
  std::optional<DriveIdentity> Identify() override { return m_device->Identify(); }
  std::optional<SubchannelPosition> ReadSubchannelPosition(int sector) override {
    return m_device->ReadSubchannelPosition(sector);
  }
  std::unique_ptr<SectorReader> OpenSecureReader() override { return m_device->OpenSecureReader(); }
  bool ReadsAnyOrderAsFast() override { return m_device->ReadsAnyOrderAsFast(); }

 private:
  std::unique_ptr<CdDevice> m_device;
};
