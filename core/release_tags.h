#pragma once

#include <string>
#include <vector>

// What a looked-up release adds to the tags of a conversion's tracks, in
// UTF-8: its codes and MusicBrainz ids. Empty texts and zero numbers are
// unknown and left out.
struct ReleaseTags {
  struct Track {
    std::string isrc;
    std::string releaseTrackId;
    std::string recordingId;
    std::vector<std::string> artistIds;
  };

  std::string label;
  std::string catalogNumber;
  std::string barcode;
  int discNumber = 0;  // the medium of the release that this disc is
  int discTotal = 0;
  std::string releaseId;
  std::string releaseGroupId;
  std::vector<std::string> albumArtistIds;
  std::vector<Track> tracks;  // index track - 1
};
