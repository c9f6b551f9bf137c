#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/disc_metadata.h"
#include "platform/drive_identity.h"
#include "platform/sector_reader.h"
#include "platform/raw_cd_text.h"

// One entry of a disc's table of contents: where a track (or the lead-out)
// starts, as minute, second and frame, the 150-frame lead-in included.
struct CdTocEntry {
  int minute = 0;  // 99 on a real disc; more in a long image, so never 8 bits
  std::uint8_t second = 0;
  std::uint8_t frame = 0;
  bool isAudio = true;
  // Sectors of the track's pregap (INDEX 00 up to this start) where the
  // device knows them; a data track's pregap belongs to no audio track.
  int pregapSectors = 0;
  // Tracks of a later session follow the lead-out and lead-in of the one
  // before, which belong to no track either.
  int session = 1;
  // The control bits say the audio was recorded with 50/15 µs pre-emphasis.
  bool preEmphasis = false;
  // Where INDEX 02, 03 and on begin, as sectors of the disc, where the
  // device knows them.
  std::vector<int> furtherIndexSectors = {};
};

// The sector an entry's address stands for, counted from 00:02:00 (after
// the 150-frame lead-in), and the entry of a sector.
inline int TocSector(const CdTocEntry& entry) { return entry.minute * 4500 + entry.second * 75 + entry.frame - 150; }
inline CdTocEntry TocEntryAt(int sector, bool isAudio) {
  const int frames = sector + 150;
  return CdTocEntry{frames / 4500, static_cast<std::uint8_t>(frames / 75 % 60), static_cast<std::uint8_t>(frames % 75),
                    isAudio};
}

// Where a disc's gaps and further indexes come from.
enum class GapSource {
  TableOfContents,   // the table of contents alone (a libcdio image)
  CueSheet,          // an album image's sheet
  Subchannel,        // the drive's Q subchannel, read sector by sector
  SubchannelUnread,  // a drive that could not report its subchannel: the table of contents
};

// The tracks of a disc in order, followed by the lead-out.
struct CdToc {
  int firstTrackNumber = 1;
  std::vector<CdTocEntry> entries;
  GapSource gapSource = GapSource::TableOfContents;
};

// Where the Q subchannel of a sector places it: its track's number as the
// disc gives it, and its index (0 in a gap).
struct SubchannelPosition {
  int track = 0;
  int index = 0;
};

// An opened CD drive or disc image.
class CdDevice {
 public:
  static constexpr int kSectorBytes = 2352;

  virtual ~CdDevice() = default;
  virtual bool HasMedium() = 0;
  virtual bool ReadToc(CdToc& toc) = 0;
  // Raw CD-DA sectors as little-endian interleaved 16-bit samples, left then
  // right. Fails as a whole when any sector of the range is unreadable.
  virtual bool ReadAudioSectors(int firstSector, std::uint8_t* buffer, int count) = 0;
  // The disc's text (cue sheet, CD-Text), decoded in forcedEncoding (an iconv
  // name) or, when that is empty, in the encoding the text is detected in.
  virtual DiscMetadata ReadDiscText(const std::string& forcedEncoding) {
    (void)forcedEncoding;
    return {};
  }
  // CD-Text bytes, for a reader of disc text to decode; empty by default.
  virtual RawCdText ReadRawCdText() { return {}; }
  // The drive's maker and model; nothing for a disc image.
  virtual std::optional<DriveIdentity> Identify() { return std::nullopt; }
  // The Q subchannel's position of one sector; nothing where the device has
  // no subchannel (an image) or the drive cannot read it there.
  virtual std::optional<SubchannelPosition> ReadSubchannelPosition(int sector) {
    (void)sector;
    return std::nullopt;
  }
  // A reader that checks what it reads (libcdio-paranoia), or null where
  // the device has none. It must not outlive the device.
  virtual std::unique_ptr<SectorReader> OpenSecureReader() { return nullptr; }
  // True when tracks read out of disc order come as fast as in order: an
  // image of raw audio. A drive's head would travel back, and a compressed
  // image decodes a file again from its start to go back.
  virtual bool ReadsAnyOrderAsFast() { return false; }
  // Another reader of the same disc, with a position (and a decoder) of
  // its own, so that a stretch of the tracks can be read on another thread
  // at the same time; only its audio sectors are read. Null where the
  // device has one head to read with: a drive.
  virtual std::unique_ptr<CdDevice> OpenAnotherReader() { return nullptr; }
};
