#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/conversion_input.h"
#include "core/encoding_run.h"
#include "core/read_settings.h"
#include "core/track_job.h"
#include "core/track_status.h"
#include "disc_image/image_assembly.h"
#include "disc_image/image_extent.h"
#include "disc_image/image_sheet.h"
#include "platform/pending_file.h"

class CCdDrive;

// The image mode of a conversion: the whole disc as one file of the job's
// path ("<album>.flac", ".ape" or ".wav", every track's) with "<album>.cue"
// beside it. While the run reads the tracks, each one's audio (de-emphasised
// where asked) goes to its place in a gathered WAV file; once the run has
// ended, the audio before track 1 is read, the WAV is encoded and tagged
// with the album and the sheet (a WAV image is the gathered file as it is),
// and the image and its sheet take their names.
class DiscImageWriter {
 public:
  // The drive stays open, and is read by the run only until it has ended.
  DiscImageWriter(CCdDrive& drive, CTrackJob job, OutputFormat format, ReadSettings settings);

  // Before the run: the gathered WAV file beside the image's name, which
  // the album folder must be there for. A failure fails every track.
  TrackFailure Begin();
  // The run's OnTrackDone body: puts track n's audio in its place; a track
  // that cannot be placed is reported failed to the run.
  void PlaceTrack(EncodingRun& run, int track);

  // What the image's end needs from the conversion.
  struct Ending {
    std::vector<TrackStatus> statuses;  // of the run's tracks, index track - 1
    std::vector<bool> deEmphasized;     // index track - 1
    std::function<bool()> stopRequested;
  };
  // After the run, stopped or not: writes the image and its sheet when
  // every audio track was placed, and lets the gathered WAV file go. The
  // reason the tracks placed fail with when it could not.
  TrackFailure Finish(const Ending& ending);

  const std::string& ImagePath() const { return m_imagePath; }
  // "<album>.cue" beside the image.
  std::string CuePath() const;

 private:
  TrackFailure WriteImage(const Ending& ending);
  // The gathered WAV encoded into a pending file of the image, tagged.
  TrackFailure WriteEncodedImage(PendingFile& image, const ImageSheet& sheet,
                                 const std::function<bool()>& stopRequested) const;

  CCdDrive& m_drive;
  const CTrackJob m_job;
  const OutputFormat m_format;
  const ReadSettings m_settings;
  const ImageExtent m_extent;
  const std::string m_imagePath;
  TrackFailure m_begun = TrackFailure::Stopped;  // until Begin
  ImageAssembly m_assembly;
};
