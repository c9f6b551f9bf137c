#pragma once

#include <string>

#include "core/album_tags.h"
#include "metadata/release.h"

// The album's tags with a looked-up release's part: its codes, disc of the
// set and ids, and its date and album artist where the disc's text has none
// (a front end has already put the text the user kept into the tags).
AlbumTags WithReleaseTags(AlbumTags tags, const Release& release);

// The release as the rip log names it: its source, id and summary line.
std::string ReleaseLogText(const Release& release);
