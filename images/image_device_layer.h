#pragma once

#include <memory>
#include <string>

#include "platform/cd_device_layer.h"

// Album images beside another layer's drives: cue sheets and audio files
// open as images here; drive paths and every other name (.toc, .nrg) go to
// the wrapped layer.
class ImageDeviceLayer : public CdDeviceLayer {
 public:
  explicit ImageDeviceLayer(std::unique_ptr<CdDeviceLayer> drives);

  // An iconv name that overrides the detected encoding of the cue sheets
  // opened from now on; empty to detect again.
  void SetCueEncoding(std::string encoding) { m_cueEncoding = std::move(encoding); }

  std::vector<std::string> ListDrives() override { return m_drives->ListDrives(); }
  std::unique_ptr<CdDevice> OpenDevice(const std::string& name) override;
  std::string LastOpenError() const override { return m_lastError; }

 private:
  std::unique_ptr<CdDeviceLayer> m_drives;
  std::string m_cueEncoding;
  std::string m_lastError;
};
