#pragma once

#include <vector>

#include "platform/cd_device.h"

// A disc's table of contents as the disc ids need it: where each track's
// INDEX 01 begins and where the lead-out begins, in sectors counted from
// the first track's start (the 150-sector lead-in not included).
struct DiscToc {
  struct Track {
    int startSector = 0;
    bool isAudio = true;
  };

  // In disc order, data tracks included.
  std::vector<Track> tracks;
  int leadOutSector = 0;

  // From a drive's or an image's table of contents, whose positions count
  // the lead-in.
  static DiscToc FromCdToc(const CdToc& toc);

  // At least one track and at most 99, starts that are non-negative and
  // increase, and a lead-out after the last of them.
  bool IsConsistent() const;
  int AudioTrackCount() const;
};
