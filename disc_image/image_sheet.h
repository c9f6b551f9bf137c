#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the cue sheet of a disc image says, in UTF-8: the disc's codes and
// texts and where each track's indexes fall in the one audio file, in CD
// frames (1/75 s) from the file's start. The .cue file beside the image, the
// text embedded in it and FLAC's CUESHEET block are all made from this.
struct ImageSheetIndex {
  int number = 1;          // 0 the pregap, 1 the track's start, 2..99 inside
  std::int64_t frame = 0;  // from the image's first sample
};

struct ImageSheetTrack {
  int number = 1;
  // A data track is no audio of the image: it only marks where the audio
  // ends, with an INDEX 00 at the image's end (or, before the audio, an
  // INDEX 01 in no file).
  bool isAudio = true;
  std::string title;
  std::string performer;
  std::string isrc;
  bool preEmphasis = false;   // FLAGS PRE
  bool copyPermitted = false; // FLAGS DCP
  bool fourChannel = false;   // FLAGS 4CH
  std::vector<ImageSheetIndex> indexes;
};

struct ImageSheet {
  std::string audioFileName;  // the FILE line's name: the image beside the sheet
  std::string catalog;
  std::string title;
  std::string performer;
  std::string date;
  std::string genre;
  std::string discId;  // the freedb id, eight hex digits
  std::string comment;
  std::vector<ImageSheetTrack> tracks;
  std::int64_t audioFrames = 0;  // the image's length in CD frames
};
