#pragma once

#include <memory>

#include "core/cd_drive.h"

// What lies before the first track's start (its INDEX 01), from the disc's
// first readable sector: audio a player only reaches by rewinding, a
// hidden track when it holds sound for at least a second.
enum class HiddenAudio {
  None,        // the first track starts the disc, or is data
  TooShort,    // less than a second: never kept
  Silent,      // digital silence
  Unreadable,  // the drive refused some of it
  Sound,
};

constexpr int kShortestHiddenTrackSectors = 75;  // one second

// Sectors [0, this) come before the first track, which is audio; 0 when
// there are none.
int SectorsBeforeFirstTrack(const CCdDrive& disc);

// Reads the stretch before the first track until it finds sound.
HiddenAudio FindHiddenAudio(CCdDrive& disc);

// A drive of one track, the stretch before disc's first track, read
// through disc (which must stay open, and read by no one else, as long as
// the view is used); null when there is no such stretch.
std::unique_ptr<CCdDrive> OpenHiddenStretch(CCdDrive& disc);
