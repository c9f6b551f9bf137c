#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cd_device_layer.h"

// A drive object: lists the CD drives, opens one (or a disc image) and
// gives its tracks as sector ranges. Tracks are numbered from 1 here whatever
// number the disc gives its first track.
class CCdDrive {
 public:
  static constexpr int OPEN_FAILED = 0;
  static constexpr int OPENED = 3;

  // On the operating system's drives and images (CdioDeviceLayer).
  CCdDrive();
  virtual ~CCdDrive();
  CCdDrive(const CCdDrive&) = delete;
  CCdDrive& operator=(const CCdDrive&) = delete;

  // Replaces the operating-system layer (tests put a fake drive here).
  void UseDeviceLayer(std::unique_ptr<CdDeviceLayer> layer);

  // Device paths of the CD drives, ascending.
  std::vector<std::string> EnumCdDrives();
  // OPEN_FAILED when nothing by that name opens, else OPENED; trackCount is 0
  // when there is no medium or no readable table of contents. A drive's
  // gaps and further indexes are read from its subchannel here, where it
  // can report them (CdToc::gapSource says whether it could).
  int Open(const std::string& device, int& trackCount);
  // Why the last Open failed, when more is known than that nothing opened
  // (an image refused, and for what); else empty.
  std::string GetOpenError() const { return m_pLayer->LastOpenError(); }

  int GetTrackFirstSector(int track) const;
  int GetTrackLastSector(int track) const;
  // Data tracks are listed but hold no music.
  bool IsAudioTrack(int track) const;
  // The table of contents flags the track's audio as pre-emphasised.
  bool IsPreEmphasized(int track) const;
  // 1 on success, 0 on failure.
  int ReadSectors(int firstSector, std::uint8_t* buffer, int count);
  int GetTrackCount() const { return m_nTrackCount; }
  // The opened disc's text; forcedEncoding (an iconv name) overrides the
  // detected one. Empty when nothing is open or the disc has no text.
  DiscMetadata GetDiscMetadata(const std::string& forcedEncoding = {}) const;
  const std::string& GetDeviceName() const { return m_strDevice; }
  // The open disc's table of contents; empty when nothing is open.
  const CdToc& GetToc() const { return m_toc; }
  // The open drive's maker and model; nothing for a disc image.
  std::optional<DriveIdentity> GetDriveIdentity() const;
  // A reader through libcdio-paranoia for the open device, or null where
  // it has none. It must be gone before the next Open.
  std::unique_ptr<SectorReader> OpenSecureReader();
  // A burst reader of the open disc with a position of its own, to read
  // other tracks on another thread at the same time, or null where the
  // device has one head (CdDevice::OpenAnotherReader). It must be gone
  // before the next Open.
  std::unique_ptr<SectorReader> OpenAnotherBurstReader();
  // Whether the open device reads its tracks out of disc order as fast as
  // in order (CdDevice::ReadsAnyOrderAsFast); false when nothing is open.
  bool ReadsAnyOrderAsFast() const;

 private:
  int SectorAt(int entry) const;
  int SectorsBeforeNextTrack(int track) const;

  std::unique_ptr<CdDeviceLayer> m_pLayer;
  std::unique_ptr<CdDevice> m_pDevice;
  CdToc m_toc;
  std::string m_strDevice;
  int m_nTrackCount = 0;
};
