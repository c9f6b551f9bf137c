/*
 * Copies a found release into a disc's text through one helper, which leaves a field alone when
 * the release has nothing for it, so an empty value never erases the disc's own.
 */
#include "metadata/release_text.h"

#include <algorithm>

void ApplyRelease(const Release& release, DiscMetadata& text, ReleaseFill fill) {
  const auto put = [fill](std::string& field, const std::string& value) {
    if (!value.empty() && (fill == ReleaseFill::ReplaceAll || field.empty())) field = value;
  };
  put(text.albumTitle, release.title);
  put(text.performer, release.artist);
  put(text.date, release.date);
  put(text.genre, release.genre);
  put(text.catalog, release.barcode);
  // Rows are only added: a disc with more tracks than the release keeps its extra ones.
  if (text.tracks.size() < release.tracks.size()) text.tracks.resize(release.tracks.size());
  for (const ReleaseTrack& track : release.tracks) {
    // Keeps the 1-based number from indexing outside the rows.
    if (track.number < 1 || static_cast<std::size_t>(track.number) > text.tracks.size()) continue;
    TrackMetadata& row = text.tracks[static_cast<std::size_t>(track.number) - 1];
    put(row.title, track.title);
    put(row.performer, track.artist);
    if (!track.isrcs.empty()) put(row.isrc, track.isrcs.front());
  }
}

bool NamesAnyTrack(const DiscMetadata& text) {
  return std::ranges::any_of(text.tracks, [](const TrackMetadata& track) { return !track.title.empty(); });
}
