#pragma once

#include <string>
#include <vector>

// One track of a looked-up release, as the release credits it (a track's
// own title and artist, not its recording's where they differ).
struct ReleaseTrack {
  int number = 0;  // 1 for the disc's first audio track
  std::string title;
  std::string artist;  // credited names joined by their join phrases
  std::vector<std::string> isrcs;
  // MusicBrainz ids; empty for a GnuDB entry.
  std::string trackId;
  std::string recordingId;
  std::vector<std::string> artistIds;
};

// A candidate for the disc, from MusicBrainz or GnuDB, in UTF-8: what a
// chooser lists, what fills the grid and the tags, and what a conversion
// request carries once the user has picked it. Empty fields are unknown.
struct Release {
  enum class Source { MusicBrainz, GnuDb };

  Source source = Source::MusicBrainz;
  std::string title;
  std::string artist;  // the album artist: "Various Artists" on a compilation
  std::string date;    // "2006-02-21", "2006-02" or "2006"
  std::string country;
  std::string barcode;
  std::string disambiguation;
  std::string label;
  std::string catalogNumber;
  std::string status;  // "Official", "Promotion", "Bootleg", "Pseudo-Release"
  std::string genre;   // GnuDB's DGENRE
  // The medium that holds this disc: "disc n of m" and its own title.
  std::string format;  // "CD", "Enhanced CD"...
  int discNumber = 1;
  int discCount = 1;
  std::string mediumTitle;
  std::vector<ReleaseTrack> tracks;
  // MusicBrainz ids; the GnuDB category and disc id in their place.
  std::string releaseId;
  std::string releaseGroupId;
  std::vector<std::string> artistIds;
  bool hasFrontCover = false;  // the Cover Art Archive holds a front image
};

// The source's name as the log and the chooser show it.
const char* ReleaseSourceName(Release::Source source);

// One line for a chooser or --list-releases: title / artist, date, country,
// label and catalogue number, barcode, format, "第 n/m 张" of a set, and the
// release's disambiguation.
std::string ReleaseSummary(const Release& release);

