#pragma once

#include <string>
#include <vector>

#include "core/album_tags.h"

// Wav is the gathered audio of a disc image as it is: image mode only.
enum class OutputFormat { Mp3, PhoneMp3, Flac, Ape, Wav };

// What a conversion is planned from. Texts are UTF-8.
struct ConversionInput {
  // Each written from the one reading, in this order; none: refused.
  std::vector<OutputFormat> formats;
  std::string savePath;
  std::string albumName;
  std::string nameTemplate;  // core/file_name_template.h; empty: the title alone
  bool lyricsChecked = false;
  int jobs = 1;  // tracks encoded at once; 0: one per core
  std::string tempFolderBase;  // where the run makes its private folder; empty: TempFolderBase()
  // The tag mode, and what the disc's text says of the album; an album
  // left empty is albumName.
  AlbumTags albumTags;
  int trackCount = 0;
  // Image mode: every track goes into one file, "<album><extension>", so
  // titles need not name files of their own.
  bool oneFile = false;
  // Why the drive or image gave no tracks, as its layer says (a refused
  // image's fault); empty: the CD wording.
  std::string noTracksReason;
  struct Track {
    std::string title;
    std::string singer;
  };
  std::vector<Track> tracks;  // grid row n at index n-1
};
