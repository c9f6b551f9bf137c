#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/release.h"

// The releases of a MusicBrainz disc-id lookup's JSON reply: an exact match
// (the disc with its releases) or a fuzzy match by table of contents (only
// releases). In each release the medium that lists discId is this disc; where
// none does (a fuzzy match), the first with as many tracks as the disc's audio
// tracks. Nothing when the reply is not JSON or holds no list of releases.
std::optional<std::vector<Release>> ParseMusicBrainzDiscReply(std::string_view json, const std::string& discId,
                                                               int audioTracks);
