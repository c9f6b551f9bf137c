#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QtGlobal>

#include "platform/cd_device.h"
#include "verify/accuraterip_disc_id.h"
#include "verify/accuraterip_lookup.h"
#include "verify/ctdb_verdict.h"
#include "verify/disc_toc.h"
#include "verify/track_checksums.h"
#include "verify/track_verdict.h"

// How the audio was read, as the reader reports it after the run. A plain
// read in one pass (burst) at offset 0 with nothing re-read is what a reader
// that reports nothing did.
struct RipReadFacts {
  struct Track {
    int rereadSectors = 0;    // sectors that needed more than one read
    int silencedSectors = 0;  // sectors that stayed unreadable and became silence
    std::optional<std::uint32_t> testCrc;  // of the test read, when the track was read twice
  };

  std::string vendor;  // of the drive, as it names itself; empty for an image
  std::string model;
  std::string mode = QT_TRANSLATE_NOOP("ReadMode", "突发");  // as written; the log translates it
  int offset = 0;  // samples, with the sign AccurateRip's drive list uses
  std::map<int, Track> tracks;  // by track number; a track not listed read cleanly
};

// One track as the rip log shows it.
struct RipLogTrack {
  int number = 0;
  bool isAudio = true;
  // Each format's output file; empty when the track names none.
  std::vector<std::string> files;
  int firstSector = 0;
  int sectors = 0;  // as ripped: the next track's pregap included
  std::optional<int> peak;  // 0 to PeakLevels::kFullScale, when read whole
  std::optional<TrackChecksums> sums;
  TrackVerdict verdict;
  RipReadFacts::Track read;
  std::string failure;  // why the track failed; empty when it did not
  bool preEmphasis = false;
  bool deEmphasized = false;
  int pregapSectors = 0;  // INDEX 00 up to INDEX 01, from where RipLogFacts::gapSource says
  std::vector<int> furtherIndexSectors;  // where INDEX 02 on begin, as sectors after the track's start
  std::string isrc;
};

// Everything a rip log says, gathered once the run and the lookup have ended.
struct RipLogFacts {
  std::string programVersion;
  std::string date;  // YYYY-MM-DD: the day only, so a log does not change with how the run was scheduled
  std::string device;  // the drive's device path or the image's path
  std::string release;  // the looked-up release whose text and ids were used; empty: none
  bool isImage = false;
  std::string vendor;  // of a drive, when known
  std::string model;
  std::string readMode = RipReadFacts{}.mode;
  int offset = 0;
  DiscToc toc;
  GapSource gapSource = GapSource::TableOfContents;
  std::optional<AccurateRipDiscId> discId;
  AccurateRipLookup::Outcome lookupOutcome = AccurateRipLookup::Outcome::NotChecked;
  LookupFailure lookupFailure = LookupFailure::Off;
  CtdbVerdict ctdbVerdict;
  LookupFailure ctdbFailure = LookupFailure::Off;
  std::optional<std::uint32_t> ctdbCrc;  // of the rip's window, at offset 0
  std::string catalog;  // the disc's media catalogue number (MCN, UPC/EAN)
  std::string imageSheet;  // image mode: the cue sheet beside the disc's one file; empty: a file per track
  std::vector<RipLogTrack> tracks;
  // The audio before track 1, ripped as a file of its own: no checksum
  // or verdict covers it.
  std::optional<RipLogTrack> hiddenTrack;
};
