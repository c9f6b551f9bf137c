#pragma once

#include <string>

#include "core/start_conversion.h"

struct TrackList {
  std::vector<ConversionInput::Track> tracks;  // track n at index n-1
  std::string error;                           // the file could not be used
  std::string warning;                         // it was used, but not all of it
};

// A line longer than this is no title and singer: the file is refused.
inline constexpr std::size_t kMaxTrackLineBytes = 4096;
// No disc needs more; a larger file is refused before it fills the memory.
inline constexpr std::size_t kMaxTrackFileBytes = 1 << 20;

// The titles and singers of a disc's tracks as the disc's text names them
// (see PrefilledTracks), with the lines of a tracks
// file ("title<TAB>singer", UTF-8) typed over them. An empty field keeps
// what the row held, as an empty cell edit does. No file (an empty path)
// gives the rows as they are.
TrackList ReadTrackList(const std::string& path, std::vector<ConversionInput::Track> rows);

// The same from the file's text; name is the file's name for messages.
TrackList ParseTrackList(const std::string& text, const std::string& name, std::vector<ConversionInput::Track> rows);
