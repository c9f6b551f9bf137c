#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/release_tags.h"

// The picture of tags/modern_tag_fields.h: core only carries it to the
// encoders, which embed it.
struct CoverImage;

// Which tags a conversion writes.
enum class TagMode {
  Full,       // a modern tag (ID3v2.3, Vorbis comments, APEv2) before the GBK ID3v1 block
  Id3v1Only,  // the ID3v1 block alone, for old players: the files as before modern tags
};

// What the tags of every track of a conversion say of the album, UTF-8.
// Empty texts are unknown and left out.
struct AlbumTags {
  TagMode mode = TagMode::Full;
  std::string album;
  std::string performer;  // the disc's; the album artist of a track sung by someone else
  std::string date;
  std::string genre;
  std::shared_ptr<const CoverImage> cover;  // none: no picture is embedded
  // Per track (index track - 1), the disc of a set it is on, where a sheet
  // holding several gives it; 0 or absent: none is written.
  std::vector<int> discNumbers;
  ReleaseTags release;  // all empty when no release was looked up
  // The number the tags give the job's first track: 0 for the audio before
  // the disc's first track, ripped as a job of its own.
  int firstTrackNumber = 1;
  // The codes pressed on the disc, as its subchannel, CD-Text or cue sheet
  // gives them: its media catalogue number (a UPC/EAN) and each track's
  // ISRC (index track - 1). They win over a looked-up release's, which
  // describes a release, not necessarily this pressing.
  std::string mediaCatalogNumber;
  std::vector<std::string> isrcs;
};
