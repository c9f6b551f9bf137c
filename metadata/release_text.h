#pragma once

#include "metadata/release.h"
#include "platform/disc_metadata.h"

// How a release's text meets the disc's own (CD-Text, a cue sheet).
enum class ReleaseFill {
  FillEmpty,   // only what the disc left empty: the release was found, not chosen
  ReplaceAll,  // the user picked this release
};

// The release's album, album artist, date, genre, barcode and each track's
// title, artist and first ISRC into the disc's text, track n into row n.
void ApplyRelease(const Release& release, DiscMetadata& text, ReleaseFill fill);

// Whether the disc's own text names any track; an album image whose sheet
// names none is worth looking up.
bool NamesAnyTrack(const DiscMetadata& text);
