#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "images/cue_sheet.h"

// Where a cue sheet's tracks fall on the disc an image stands for. The files
// play one after another without a gap, as one stream of stereo samples;
// sector s of the disc holds the 588 samples from origin + 588 s, so track
// 1 starts exactly at its INDEX 01. Every other track starts at the sector
// boundary nearest its INDEX 01 (the same place unless a file before it is
// not a whole number of sectors long), so no sample is lost or doubled at a
// seam. The last sector is completed with silence. PREGAP and POSTGAP hold
// no audio and take no room. A final data track left out of the sheet ends
// the audio at its INDEX 00.
struct ImageLayout {
  static constexpr int kSectorFrames = 588;

  std::vector<std::int64_t> fileStarts;  // sample of the stream where each file begins
  std::int64_t totalFrames = 0;          // of all files
  std::int64_t origin = 0;               // sample of the stream where sector 0 begins
  std::vector<int> trackSectors;         // first sector of each track
  std::vector<bool> trackIsAudio;
  std::vector<bool> trackPreEmphasis;
  std::vector<int> trackPregapSectors;  // INDEX 00 up to INDEX 01, where the sheet gives it
  std::vector<std::vector<int>> trackFurtherIndexSectors;  // where INDEX 02 on begin
  int leadOutSector = 0;
  std::int64_t hiddenFrames = 0;  // audio before track 1's INDEX 01, which is not ripped
};

struct LaidOutImage {
  ImageLayout layout;
  std::string error;  // names the sheet line at fault
};

// fileFrames: the announced length of each of the sheet's files, in samples.
LaidOutImage LayOutImage(const CueSheet& sheet, const std::vector<std::int64_t>& fileFrames);

// "mm:ss:ff" of a count of CD frames, as cue sheets write times.
std::string CueTime(std::int64_t frames);
