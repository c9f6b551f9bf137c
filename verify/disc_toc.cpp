#include "verify/disc_toc.h"

#include <algorithm>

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
