/*
 * Decides by file type and name whether a path opens as an album image or goes to the wrapped
 * layer, and keeps the error of the latest attempt for LastOpenError.
 */
#include "images/image_device_layer.h"

#include <filesystem>

#include "images/cd_text_device.h"
#include "images/image_opening.h"

ImageDeviceLayer::ImageDeviceLayer(std::unique_ptr<CdDeviceLayer> drives) : m_drives(std::move(drives)) {}

std::unique_ptr<CdDevice> ImageDeviceLayer::OpenDevice(const std::string& name) {
  m_lastError.clear();
  const std::filesystem::path path(name);
  std::error_code error;
  // The error_code overload keeps a failed file check from throwing; such a name simply goes to
  // the drives.
  if (!std::filesystem::is_regular_file(path, error) || !(IsCueSheetName(path) || IsAudioFileName(path))) {
    std::unique_ptr<CdDevice> device = m_drives->OpenDevice(name);
    m_lastError = device ? std::string() : m_drives->LastOpenError();
    if (!device) return device;
    return std::make_unique<CdTextDevice>(std::move(device));
  }
  OpenedImage opened = OpenImage(path, m_cueEncoding);
  m_lastError = opened.error;
  return std::move(opened.device);
}
