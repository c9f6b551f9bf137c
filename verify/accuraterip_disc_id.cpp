/*
 * Sums the start sectors of a disc's audio tracks and its lead-out into the ids AccurateRip files
 * a disc under, and spells them as a file name and folder path.
 */
#include "verify/accuraterip_disc_id.h"

#include <algorithm>
#include <cstdio>

#include "verify/cddb_disc_id.h"

std::optional<AccurateRipDiscId> AccurateRipDiscId::Of(const DiscToc& toc) {
  if (!toc.IsConsistent() || toc.AudioTrackCount() == 0) return std::nullopt;
  AccurateRipDiscId id;
  for (const DiscToc::Track& track : toc.tracks) {
    if (!track.isAudio) continue;
    const auto start = static_cast<std::uint32_t>(track.startSector);
    ++id.audioTracks;
    id.id1 += start;
    // Audio tracks at 0 and 15000 with the lead-out at 30000 give id1 45000 and id2 1 + 30000 +
    // 90000 = 120001.
    id.id2 += std::max(start, 1u) * static_cast<std::uint32_t>(id.audioTracks);
  }
  const auto leadOut = static_cast<std::uint32_t>(toc.leadOutSector);
  id.id1 += leadOut;
  id.id2 += leadOut * static_cast<std::uint32_t>(id.audioTracks + 1);
  id.cddbId = CddbDiscId(toc);
  return id;
}

std::string AccurateRipDiscId::RecordName() const {
  char name[64];
  std::snprintf(name, sizeof name, "dBAR-%03d-%08x-%08x-%08x.bin", audioTracks, id1, id2, cddbId);
  return name;
}

std::string AccurateRipDiscId::RecordPath() const {
  char folders[8];
  // An id1 of 0012ab3c gives "c/3/b/".
  std::snprintf(folders, sizeof folders, "%x/%x/%x/", id1 & 0xF, (id1 >> 4) & 0xF, (id1 >> 8) & 0xF);
  return folders + RecordName();
}
