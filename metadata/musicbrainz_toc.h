#pragma once

#include <optional>
#include <string>
#include <vector>

#include "verify/disc_toc.h"

// A disc's table of contents as MusicBrainz counts it: the tracks up to the
// last audio track, positions with the 150-sector lead-in. A data track after
// the audio (an Enhanced CD) is a second session, so the audio ends 11,400
// sectors (its lead-out and lead-in) before the data starts.
struct MusicBrainzToc {
  int firstTrack = 1;
  int lastTrack = 0;
  int leadOut = 0;
  std::vector<int> offsets;  // of tracks firstTrack to lastTrack

  // Nothing for a table of contents that is not consistent or has no audio.
  static std::optional<MusicBrainzToc> Of(const DiscToc& toc);

  // The 28-character disc id: SHA-1 over the hex of the numbers, in base64
  // with "._-" for "+/=".
  std::string DiscId() const;
  // "1+6+95462+150+15363+...": the toc parameter of a lookup that falls back
  // to a fuzzy match when the id is unknown.
  std::string TocParameter() const;

  bool operator==(const MusicBrainzToc&) const = default;
};
