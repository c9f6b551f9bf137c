/*
 * Converts minute, second and frame positions to sectors and checks that the table they form makes
 * sense.
 */
#include "verify/disc_toc.h"

#include <algorithm>

namespace {

constexpr int kLeadInSectors = 150;

int SectorOf(const CdTocEntry& entry) {
  // Position 00:02:00 gives (0 * 60 + 2) * 75 + 0 - 150 = 0; anything earlier comes out negative.
  return (entry.minute * 60 + entry.second) * 75 + entry.frame - kLeadInSectors;
}

}  // namespace

DiscToc DiscToc::FromCdToc(const CdToc& toc) {
  DiscToc disc;
  if (toc.entries.empty()) return disc;
  // The last entry is the lead-out, so it gives no track.
  for (std::size_t i = 0; i + 1 < toc.entries.size(); ++i) {
    disc.tracks.push_back({SectorOf(toc.entries[i]), toc.entries[i].isAudio});
  }
  disc.leadOutSector = SectorOf(toc.entries.back());
  return disc;
}

bool DiscToc::IsConsistent() const {
  constexpr std::size_t kMostTracks = 99;
  if (tracks.empty() || tracks.size() > kMostTracks || tracks.front().startSector < 0) return false;
  for (std::size_t i = 1; i < tracks.size(); ++i) {
    if (tracks[i].startSector <= tracks[i - 1].startSector) return false;
  }
  return leadOutSector > tracks.back().startSector;
}

int DiscToc::AudioTrackCount() const {
  return static_cast<int>(std::ranges::count_if(tracks, [](const Track& track) { return track.isAudio; }));
}
