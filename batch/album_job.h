#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One album image of a library, as the scan found it: what a conversion
// opens, and what its folder and manifest are made from. Texts are UTF-8.
struct AlbumJob {
  std::filesystem::path image;  // the cue sheet, or the audio file carrying its own
  std::vector<std::filesystem::path> audio;  // what the sheet names; the image itself when it carries it
  std::filesystem::path root;   // the folder given to the scan that holds it, absolute
  std::string album;            // the sheet's TITLE; empty when it has none
  std::string performer;        // the sheet's PERFORMER; likewise
  int discNumber = 0;           // of a set: REM DISCNUMBER, else "CD2", "Disc 2" in its name; 0 for none
};
