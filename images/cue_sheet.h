#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A cue sheet as read: the files it names and the tracks laid over them.
// Times are in CD frames (1/75 s, 588 stereo samples) from the start of the
// FILE they belong to. Texts are UTF-8.

struct CueFile {
  std::string name;  // as the FILE line gives it
  std::string type;  // BINARY, WAVE, MP3, AIFF, MOTOROLA, FLAC...
  int sheetLine = 0;  // of the FILE line, for messages
};

struct CueIndex {
  int number = 1;          // 0 for the pregap, 1 for the track's start, 2..99 inside
  std::size_t file = 0;    // index into CueSheet::files
  std::int64_t frame = 0;  // within that file
};

struct CueText {
  std::string title;
  std::string performer;
  std::string songwriter;
};

struct CueTrack {
  int number = 1;  // in sheet order from the first; numbers that restart in each FILE run on
  bool isAudio = true;  // TRACK nn AUDIO; any other mode is data
  CueText text;
  std::string isrc;
  bool preEmphasis = false;  // FLAGS PRE
  std::vector<CueIndex> indexes;  // in sheet order; INDEX 00 may sit in the previous file
  std::int64_t pregapFrames = 0;   // PREGAP: silence no file holds
  std::int64_t postgapFrames = 0;  // POSTGAP: likewise
  int sheetLine = 0;               // of the TRACK line, for messages
  // Where the numbers restart in every FILE (sides of a record, discs of a
  // set), the disc its FILE's name gives ("CD2", "Disk 1", "Side A"); else 0.
  int discNumber = 0;
};

// The track's INDEX of that number, or null.
inline const CueIndex* FindCueIndex(const CueTrack& track, int number) {
  for (const CueIndex& index : track.indexes) {
    if (index.number == number) return &index;
  }
  return nullptr;
}

struct CueSheet {
  std::vector<CueFile> files;
  std::vector<CueTrack> tracks;
  CueText disc;
  std::string catalog;
  std::string genre;    // REM GENRE
  std::string date;     // REM DATE
  std::string comment;  // REM COMMENT
  std::string discId;   // REM DISCID
  // A final data track whose data no FILE holds is not among the tracks;
  // kept here with only its INDEX 00, which ends the audio before it.
  std::optional<CueTrack> finalDataTrack;
};
