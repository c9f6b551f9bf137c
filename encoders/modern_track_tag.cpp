/*
 * Gathers the fields of a track's modern tag and has them written. TrackTagFields starts from the
 * job and its album tags, then applies the release's values and last the disc's own codes, so the
 * order of the two helpers decides which source wins. WriteTrackModernTag turns the tag writer's
 * answer into a TrackFailure, and TrackEndsWithId3v1 decides from the same mode and output path
 * whether the ID3v1 block belongs at the end.
 */
#include "encoders/modern_track_tag.h"

#include <cstdio>

#include "language/translated.h"
#include "tags/modern_tag_writer.h"

namespace {

// The release's codes and ids, the track's among them; a disc number the
// sheet gave wins over the release's.
void AddReleaseFields(const ReleaseTags& release, int track, ModernTagFields& fields) {
  fields.label = release.label;
  fields.catalogNumber = release.catalogNumber;
  fields.barcode = release.barcode;
  // Zero stands for no number from the sheet. Number and total are taken as a pair, so a sheet's
  // number is not joined to the release's total.
  if (fields.discNumber == 0) {
    fields.discNumber = release.discNumber;
    fields.discTotal = release.discTotal;
  }
  fields.musicBrainz.releaseId = release.releaseId;
  fields.musicBrainz.releaseGroupId = release.releaseGroupId;
  fields.musicBrainz.albumArtistIds = release.albumArtistIds;
  // Track 0 would wrap to the largest size_t, so the one comparison below turns it away along with
  // tracks past the release's list. The album-wide fields are already set by then.
  const auto index = static_cast<std::size_t>(track - 1);
  if (index >= release.tracks.size()) return;
  const ReleaseTags::Track& own = release.tracks[index];
  fields.isrc = own.isrc;
  fields.musicBrainz.releaseTrackId = own.releaseTrackId;
  fields.musicBrainz.recordingId = own.recordingId;
  fields.musicBrainz.artistIds = own.artistIds;
}

// The disc's own codes over the release's. The media catalogue number is a
// UPC/EAN, what the tags call the barcode; the catalogue number there is the
// label's, which a disc does not carry.
void AddDiscCodes(const AlbumTags& album, int track, ModernTagFields& fields) {
  // An empty code leaves the release's value standing. This must run after AddReleaseFields, which
  // assigns barcode and isrc unconditionally.
  if (!album.mediaCatalogNumber.empty()) fields.barcode = album.mediaCatalogNumber;
  const auto index = static_cast<std::size_t>(track - 1);
  if (index < album.isrcs.size() && !album.isrcs[index].empty()) fields.isrc = album.isrcs[index];
}

}  // namespace

ModernTagFields TrackTagFields(const CTrackJob& job, int track) {
  const AlbumTags& album = job.GetAlbumTags();
  ModernTagFields fields;
  fields.title = job.GetTitle(track);
  fields.artist = job.GetSinger(track);
  fields.album = album.album;
  if (album.performer != fields.artist) fields.albumArtist = album.performer;
  fields.date = album.date;
  fields.genre = album.genre;
  // With a first track number of 5, track 3 of the job is tagged 5 + 3 - 1 = 7.
  fields.trackNumber = album.firstTrackNumber + track - 1;
  fields.trackTotal = job.GetCount();
  if (static_cast<std::size_t>(track - 1) < album.discNumbers.size()) {
    fields.discNumber = album.discNumbers[static_cast<std::size_t>(track - 1)];
  }
  AddReleaseFields(album.release, track, fields);
  AddDiscCodes(album, track, fields);
  fields.cover = album.cover;
  return fields;
}

TrackFailure WriteTrackModernTag(const CTrackJob& job, int track, const std::string& newFilePath) {
  if (job.GetAlbumTags().mode == TagMode::Id3v1Only) return TrackFailure::None;
  const std::string& finalPath = job.GetPath(track);
  const std::optional<TaggedFormat> format = TaggedFormatOf(finalPath);
  const TagWriteResult result = format ? WriteModernTag(newFilePath, *format, TrackTagFields(job, track))
                                       : TagWriteResult{false, Translated("ModernTagWriter", "no tag for this kind of file")};
  if (result.written) return TrackFailure::None;
  std::fprintf(stderr, "velbrin: %s: %s\n", finalPath.c_str(), result.reason.c_str());
  return TrackFailure::TagNotWritten;
}

bool TrackEndsWithId3v1(const CTrackJob& job, int track) {
  // A path of no known format gives an empty optional, which differs from Flac, so the answer is
  // true there as well.
  return job.GetAlbumTags().mode == TagMode::Id3v1Only || TaggedFormatOf(job.GetPath(track)) != TaggedFormat::Flac;
}
