#pragma once

#include <string>

#include "core/album_tags.h"
#include "core/track_failure.h"
#include "disc_image/image_sheet.h"
#include "tags/modern_tag_writer.h"

// Tags the new file of an image as players of album images expect: in the
// full tag mode the album's own fields (album, artist, date, genre, cover)
// as its modern tag, no track's; in every mode the sheet, which is what
// makes the file an image (FLAC: the CUESHEET comment and block; APE: the
// APEv2 "Cuesheet" item). No image ends with an ID3v1 block: it cannot hold
// the sheet, and a reader that finds one at the end looks no further for
// the APEv2 tag before it (ours among them).
// TrackFailure::TagNotWritten, the reason on standard error, when it could
// not be tagged.
TrackFailure TagImage(const std::string& newFilePath, TaggedFormat format, const AlbumTags& album,
                      const ImageSheet& sheet);
