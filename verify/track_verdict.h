#pragma once

#include <optional>
#include <vector>

#include "verify/accuraterip_lookup.h"
#include "verify/disc_checksums.h"
#include "verify/disc_toc.h"
#include "verify/track_checksums.h"

// A track's verdict against the AccurateRip database.
struct TrackVerdict {
  enum class Kind { Accurate, NotAccurate, NotInDatabase, NotChecked };

  Kind kind = Kind::NotChecked;
  int confidence = 0;  // when accurate: of the best matching entry
  int version = 0;     // when accurate: 1 or 2, the checksum that entry matched

  bool operator==(const TrackVerdict&) const = default;

  // audioNumber is the track's place among the disc's audio tracks, from 1,
  // as the record numbers them. Not checked without checksums (a track that
  // failed or was not read) or without a record.
  static TrackVerdict Of(const AccurateRipLookup& lookup, int audioNumber, const std::optional<TrackChecksums>& sums);
  // One verdict per track of the disc in order; a data track's is not checked.
  static std::vector<TrackVerdict> OfDisc(const DiscToc& toc, const DiscChecksums& sums,
                                          const AccurateRipLookup& lookup);
};
