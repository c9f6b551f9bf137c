/*
 * Builds a CCdDrive on an image-reading device layer, opens the path in it and returns the drive,
 * or no drive and the reason.
 */
#include "batch/album_image_drive.h"

#include "core/cd_drive.h"
#include "core/drive_messages.h"
#include "images/image_device_layer.h"
#include "language/translated.h"
#include "platform/cdio_device_layer.h"

ConversionQueue::OpenedDrive OpenAlbumImageDrive(const std::string& path) {
  auto drive = std::make_unique<CCdDrive>();
  drive->UseDeviceLayer(std::make_unique<ImageDeviceLayer>(std::make_unique<CdioDeviceLayer>()));
  int trackCount = 0;
  // An image that opens with no tracks is refused too; if GetOpenError is then empty, the no-disc
  // message stands in.
  if (drive->Open(path, trackCount) != CCdDrive::OPEN_FAILED && trackCount > 0) return {std::move(drive), {}};
  const std::string why = drive->GetOpenError();
  return {nullptr, why.empty() ? Substituted(Translated("AlbumImageDrive", "%1：%2"), {path, Translated("DriveMessages", kNoDiscMessage)}) : why};
}
