#include "core/disc_text_prefill.h"

namespace {

const std::string& FirstNonEmpty(const std::string& first, const std::string& second) {
  return first.empty() ? second : first;
}

}  // namespace

std::vector<ConversionInput::Track> PrefilledTracks(const DiscMetadata& text, int trackCount, UnnamedTracks naming) {
  std::vector<ConversionInput::Track> tracks;
  for (int track = 1; track <= trackCount; ++track) {
    const std::size_t i = static_cast<std::size_t>(track - 1);
    const TrackMetadata none;
    const TrackMetadata& own = i < text.tracks.size() ? text.tracks[i] : none;
    const std::string& singer = FirstNonEmpty(own.performer, text.performer);
    tracks.push_back({own.title.empty() ? UnnamedTitle(track, naming) : own.title,
                      singer.empty() ? UnnamedSinger(naming) : singer});
  }
  return tracks;
}

std::string PrefilledAlbumName(const DiscMetadata& text) { return FileNameSafeText(text.albumTitle); }

AlbumTags PrefilledAlbumTags(const DiscMetadata& text) {
  AlbumTags tags;
  tags.performer = text.performer;
  tags.date = text.date;
  tags.genre = text.genre;
  tags.mediaCatalogNumber = text.catalog;
  for (const TrackMetadata& track : text.tracks) {
    tags.discNumbers.push_back(track.discNumber);
    tags.isrcs.push_back(track.isrc);
  }
  return tags;
}
