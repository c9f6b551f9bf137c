#pragma once

#include <string>

#include "disc_image/image_sheet.h"

// Puts the sheet into a FLAC file through libFLAC: its text as the CUESHEET
// Vorbis comment (what players that split images read first, with the
// titles) and its tracks as a CD-DA CUESHEET block (what `metaflac` and
// burning tools read: the catalogue number, each audio track's offset,
// ISRC, pre-emphasis and indexes; a data track, which the audio does not
// hold, is left out). Empty when done, else why not.
std::string WriteFlacSheet(const std::string& path, const ImageSheet& sheet, const std::string& text);
