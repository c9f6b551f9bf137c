#pragma once

#include <string>
#include <string_view>

#include "metadata/release.h"

// A CDDB entry in the xmcd format, as GnuDB's read command gives it:
// "KEY=value" lines, a key that repeats continuing its value, "\n", "\t" and
// "\\" escaped, "#" comments. DTITLE is "Artist / Title" (one name alone is
// both); on a various-artists disc (the artist "Various", or every track
// title holding " / ") each TTITLE is "Artist / Title" too.
Release ParseXmcdEntry(std::string_view utf8, const std::string& category, const std::string& discId);
