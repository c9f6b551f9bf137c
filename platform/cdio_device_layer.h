#pragma once

#include "platform/cd_device_layer.h"

// Drives and disc images (.cue/.bin, .toc, .nrg) through libcdio.
class CdioDeviceLayer : public CdDeviceLayer {
 public:
  CdioDeviceLayer();
  std::vector<std::string> ListDrives() override;
  std::unique_ptr<CdDevice> OpenDevice(const std::string& name) override;
};
