#pragma once

#include <string>

#include "core/track_failure.h"

// What an encoder sees of the run it encodes for: its tracks' temporary
// files, where it tells how far a track got, whether to stop, and how it
// fails a track. Every call is safe from any thread.
class EncodingRun {
 public:
  virtual ~EncodingRun() = default;

  // The temporary WAV file of a track in the run's private folder.
  virtual std::string TempWavPath(int track) const = 0;
  // How far the encoding of a track got (0 to 100); its status shows it as
  // encoding.
  virtual void ReportTrackEncoding(int track, int percent) = 0;
  // A report of the encoder's own kind (PROGRESS_ENCODING_SPEED) for the
  // run's listener.
  virtual void ReportProgress(int kind, int value) = 0;
  // True when sectors of the track stayed unreadable and were written as
  // silence (only a drive's track reaches an encoder so): its file must not
  // pass for a good copy.
  virtual bool TrackHasSilencedSectors(int track) const = 0;
  // True once the run was asked to stop. An encoder checks it between
  // blocks and fails its track with TrackFailure::Stopped.
  virtual bool StopRequested() const = 0;
  // The encoder could not do its part: the run reports the track failed
  // instead of done. The first reason given stands.
  virtual void ReportTrackFailed(int track, TrackFailure reason) = 0;
  // A step after the run could not finish the file of a track reported
  // done: from now on the track is failed with this reason.
  virtual void ReportTrackFailedAfterRun(int track, TrackFailure reason) = 0;
};
