/*
 * Makes the titles and singers of tracks nobody named, the naming choosing between two sets of
 * texts.
 */
#include "core/track_placeholders.h"

std::string PlaceholderTitle(int track) { return "单击此处输入歌曲名" + std::to_string(track); }

std::string PlaceholderSinger() { return "单击此处输入歌手名"; }

// Track 3 under RowNames gives "曲目3"; the number keeps the titles apart.
std::string UnnamedTitle(int track, UnnamedTracks naming) {
  return naming == UnnamedTracks::GridPlaceholders ? PlaceholderTitle(track) : "曲目" + std::to_string(track);
}

std::string UnnamedSinger(UnnamedTracks naming) {
  return naming == UnnamedTracks::GridPlaceholders ? PlaceholderSinger() : std::string();
}
