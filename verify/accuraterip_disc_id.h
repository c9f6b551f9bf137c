#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "verify/disc_toc.h"

// The three numbers that name a disc's record in the AccurateRip database.
//
// Only audio tracks count, numbered from 1 in disc order; the lead-out is
// the disc's own, also on an Enhanced CD whose data track follows the audio
// session. The CDDB id is over all tracks.
struct AccurateRipDiscId {
  int audioTracks = 0;
  std::uint32_t id1 = 0;  // the sum of the audio tracks' starts and the lead-out
  std::uint32_t id2 = 0;  // the same weighted by track number, a start of 0 counting as 1
  std::uint32_t cddbId = 0;

  // Nothing for a table of contents that is not consistent or has no audio.
  static std::optional<AccurateRipDiscId> Of(const DiscToc& toc);

  // "dBAR-NNN-xxxxxxxx-yyyyyyyy-zzzzzzzz.bin"
  std::string RecordName() const;
  // "a/b/c/<record name>", a, b and c the last three hex digits of id1,
  // the last first: the record's path under the database's folder.
  std::string RecordPath() const;

  bool operator==(const AccurateRipDiscId&) const = default;
};
