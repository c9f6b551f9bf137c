#pragma once

#include <string>
#include <vector>

#include "core/start_conversion.h"
#include "core/track_placeholders.h"
#include "platform/disc_metadata.h"

// The grid's rows as a disc's text fills them: each track's title, its
// performer else the disc's; what the text lacks is named as naming says.
std::vector<ConversionInput::Track> PrefilledTracks(const DiscMetadata& text, int trackCount,
                                                    UnnamedTracks naming = UnnamedTracks::GridPlaceholders);

// The album name the disc's title gives; empty when it has none.
std::string PrefilledAlbumName(const DiscMetadata& text);

// What the disc's text says of the album for the tags: its performer, date
// and genre, its codes, and each track's disc of a set. The mode and the
// cover are the front end's to set.
AlbumTags PrefilledAlbumTags(const DiscMetadata& text);
