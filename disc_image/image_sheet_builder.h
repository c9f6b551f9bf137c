#pragma once

#include <string>
#include <vector>

#include "core/track_job.h"
#include "disc_image/image_sheet.h"
#include "platform/disc_metadata.h"

class CCdDrive;

// What the sheet of an image is made from: the disc's table of contents,
// the job's texts (the titles and singers as the user left them, the album's
// tags), the codes and remarks the disc itself carries, and which tracks
// were de-emphasised (their audio no longer is, so they lose FLAGS PRE).
struct ImageSheetSources {
  const CCdDrive& drive;
  const CTrackJob& job;
  DiscMetadata disc;
  std::vector<bool> deEmphasized;  // index track - 1
  std::string audioFileName;
};

// The sheet of the image DiscImageExtent lays out. Each audio track's INDEX
// 01 is where the disc starts it and its INDEX 00 where its pregap begins;
// track 1's INDEX 00 is the image's start when the image holds audio before
// it. A data track after the audio is written with an INDEX 00 at the
// image's end, which is where a cue sheet of one audio file can say the
// audio session ends; one before the audio with an INDEX 01 in no file.
ImageSheet BuildImageSheet(const ImageSheetSources& sources);
