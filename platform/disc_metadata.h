#pragma once

#include <string>
#include <vector>

// The text of one track as a cue sheet or CD-Text gives it, in UTF-8.
struct TrackMetadata {
  std::string title;
  std::string performer;
  std::string songwriter;
  std::string isrc;
  int discNumber = 0;  // the disc of a set that an album image's sheet gives; 0: none
};

// The text a disc or an album image carries, in UTF-8: what prefills the
// album name and the track rows, and what tags may use later. Empty fields
// are absent from the source.
struct DiscMetadata {
  std::string albumTitle;
  std::string performer;
  std::string songwriter;
  std::string date;
  std::string genre;
  std::string comment;
  std::string catalog;
  std::string discId;
  std::vector<TrackMetadata> tracks;  // tracks[0] is the drive's track 1
  std::string textEncoding;           // iconv name of the text's encoding; empty when there is no text
  // What the user should be told about the disc: audio before track 1 that
  // is not ripped (a hidden track), lossy audio, files that could not be
  // read to their end.
  std::vector<std::string> notices;
};
