#pragma once

#include <functional>

#include "platform/audio_sector_read.h"
#include "platform/cd_device_layer.h"

// Drives and disc images (.cue/.bin, .toc, .nrg) through libcdio.
class CdioDeviceLayer : public CdDeviceLayer {
 public:
  // Stands in for libcdio's audio read of the devices opened afterwards,
  // in burst and in secure reading alike; it may call libcdioRead. Tests
  // put jittered or failing reads under an image with it.
  using AudioReadSubstitute =
      std::function<bool(const AudioSectorRead& libcdioRead, int firstSector, std::uint8_t* buffer, int count)>;

  CdioDeviceLayer();
  explicit CdioDeviceLayer(AudioReadSubstitute substitute);
  std::vector<std::string> ListDrives() override;
  std::unique_ptr<CdDevice> OpenDevice(const std::string& name) override;
  std::string LastOpenError() const override { return m_lastError; }

 private:
  AudioReadSubstitute m_substitute;
  std::string m_lastError;
};
