#pragma once

#include <string>
#include <vector>

#include "core/album_tags.h"

// What the Start button reads from the dialog. Texts are UTF-8.
struct ConversionInput {
  bool mp3Checked = false;       // box 1001
  bool flacChecked = false;      // box 1002
  bool apeChecked = false;       // box 1003
  bool phoneMp3Checked = false;  // box 1004
  std::string savePath;
  std::string albumName;
  bool lyricsChecked = false;
  int jobs = 1;  // tracks encoded at once; 0: one per core
  // The tag mode, and what the disc's text says of the album; Start sets
  // the album from albumName.
  AlbumTags albumTags;
  int trackCount = 0;
  // Why the drive or image gave no tracks, as its layer says (a refused
  // image's fault); empty: the CD wording.
  std::string noTracksReason;
  struct Track {
    std::string title;
    std::string singer;
  };
  std::vector<Track> tracks;  // grid row n at index n-1
};
