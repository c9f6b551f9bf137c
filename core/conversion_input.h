#pragma once

#include <string>
#include <vector>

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
  int trackCount = 0;
  struct Track {
    std::string title;
    std::string singer;
  };
  std::vector<Track> tracks;  // grid row n at index n-1
};
