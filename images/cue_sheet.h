#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A cue sheet as read: the files it names and the tracks laid over them.
// Times are in CD frames (1/75 s, 588 stereo samples) from the start of the
// FILE they belong to. Texts are UTF-8.

struct CueFile {
  std::string name;  // as the FILE line gives it
  std::string type;  // BINARY, WAVE, MP3, AIFF, MOTOROLA, FLAC...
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
  int number = 1;
  bool isAudio = true;  // TRACK nn AUDIO; any other mode is data
  CueText text;
  std::string isrc;
  std::vector<CueIndex> indexes;  // in sheet order; INDEX 00 may sit in the previous file
  std::int64_t pregapFrames = 0;   // PREGAP: silence no file holds
  std::int64_t postgapFrames = 0;  // POSTGAP: likewise
  int sheetLine = 0;               // of the TRACK line, for messages
};

struct CueSheet {
  std::vector<CueFile> files;
  std::vector<CueTrack> tracks;
  CueText disc;
  std::string catalog;
  std::string genre;    // REM GENRE
  std::string date;     // REM DATE
  std::string comment;  // REM COMMENT
  std::string discId;   // REM DISCID
};
