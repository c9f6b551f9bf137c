#pragma once

#include <string>
#include <vector>

#include "core/start_conversion.h"
#include "platform/disc_metadata.h"

// Disc text as it may name a file or folder: '/' cannot, so it becomes the
// full-width '／' that reads the same.
std::string FileNameSafeText(const std::string& text);

// The grid's rows as a disc's text fills them: each track's title, its
// performer else the disc's; what the text lacks keeps the placeholders.
std::vector<ConversionInput::Track> PrefilledTracks(const DiscMetadata& text, int trackCount);

// The album name the disc's title gives; empty when it has none.
std::string PrefilledAlbumName(const DiscMetadata& text);

// What the disc's text says of the album for the tags: its performer, date
// and genre, and each track's disc of a set. The mode and the cover are the front end's to set.
AlbumTags PrefilledAlbumTags(const DiscMetadata& text);
