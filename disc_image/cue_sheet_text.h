#pragma once

#include <string>

#include "disc_image/image_sheet.h"

// The sheet as cue sheet text: CRLF line ends, UTF-8 without a byte order
// mark, the disc's remarks and codes first, then the one FILE line and the
// tracks. What a FLAC or APE tag embeds.
std::string CueSheetText(const ImageSheet& sheet);

// The bytes of the .cue file beside the image: the text after a UTF-8 byte
// order mark, which the burning programs our users have read as the sign of
// UTF-8 rather than their local code page.
std::string CueSheetFileBytes(const ImageSheet& sheet);
