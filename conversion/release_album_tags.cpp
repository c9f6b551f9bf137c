/*
 * Merges a looked-up release into an album's tags and words it for the log. Date and performer
 * only fill gaps, while label, catalogue number, barcode and disc numbers replace what the release
 * part held.
 */
#include "conversion/release_album_tags.h"

namespace {

ReleaseTags::Track TrackTagsOf(const ReleaseTrack& track) {
  ReleaseTags::Track tags;
  // The tag has room for one ISRC, so the first of the list is taken.
  if (!track.isrcs.empty()) tags.isrc = track.isrcs.front();
  tags.releaseTrackId = track.trackId;
  tags.recordingId = track.recordingId;
  tags.artistIds = track.artistIds;
  return tags;
}

}  // namespace

AlbumTags WithReleaseTags(AlbumTags tags, const Release& release) {
  if (tags.date.empty()) tags.date = release.date;
  if (tags.performer.empty()) tags.performer = release.artist;
  ReleaseTags& own = tags.release;
  own.label = release.label;
  own.catalogNumber = release.catalogNumber;
  own.barcode = release.barcode;
  own.discNumber = release.discNumber;
  own.discTotal = release.discCount;
  // GnuDB's category and disc id stand where MusicBrainz's ids would: no id for a tag.
  if (release.source == Release::Source::MusicBrainz) {
    own.releaseId = release.releaseId;
    own.releaseGroupId = release.releaseGroupId;
    own.albumArtistIds = release.artistIds;
  }
  for (const ReleaseTrack& track : release.tracks) {
    if (track.number < 1) continue;
    // Tracks are placed by their number, not their position in the release: number 3 on an empty
    // list grows it to three and fills index 2, leaving the first two blank.
    const auto index = static_cast<std::size_t>(track.number - 1);
    if (own.tracks.size() <= index) own.tracks.resize(index + 1);
    own.tracks[index] = TrackTagsOf(track);
  }
  return tags;
}

std::string ReleaseLogText(const Release& release) {
  return std::string(ReleaseSourceName(release.source)) + " " + release.releaseId + "  " + ReleaseSummary(release);
}
