#pragma once

#include <string>

#include "core/start_conversion.h"

struct TrackList {
  std::vector<ConversionInput::Track> tracks;  // track n at index n-1
  std::string error;                           // the file could not be used
  std::string warning;                         // it was used, but not all of it
};

// The titles and singers of a disc's tracks as the grid holds them when it
// is opened (placeholders, or the disc's text), with the lines of a tracks
// file ("title<TAB>singer", UTF-8) typed over them. An empty field keeps
// what the row held, as an empty cell edit does. No file (an empty path)
// gives the rows as they are.
TrackList ReadTrackList(const std::string& path, std::vector<ConversionInput::Track> rows);
