#pragma once

#include <string>

#include "core/encoding_run.h"
#include "core/output_format.h"
#include "core/track_job.h"

class TrackEncodingMonitor;

// The FLAC adapter of one run: turns each ripped track into a FLAC file at
// compression level 0 with the track's Vorbis comments (and, in the ID3v1
// tag mode, the ID3v1 block). Every track has an encoder of its own, so
// tracks may be encoded at once.
class CFlacEncoder {
 public:
  CFlacEncoder(CTrackJob job, EncodingRun& run) : m_job(std::move(job)), m_run(run) {}

  // The OnTrackDone hook's body: encodes track n of the job from its
  // temporary WAV file into its output file and tags it; a track that cannot
  // be written is reported failed with its reason. Calls for different
  // tracks may run at the same time.
  void EncodeTrack(int track);

 private:
  const CTrackJob m_job;
  EncodingRun& m_run;
};

// The FLAC block of the Start logic: an adapter for the run.
FormatSetup PrepareFlacFormat(const CTrackJob& job, EncodingRun& run);

// Encodes a WAV file into the file at flacPath (created, or emptied; never
// through a link) exactly as `flac -0` does. TrackFailure::None when it is
// complete; otherwise the reason, and nothing is left at flacPath. A monitor,
// when given, hears of the progress and may stop the encoding.
TrackFailure EncodeWavToFlac(const std::string& wavPath, const std::string& flacPath,
                             TrackEncodingMonitor* monitor = nullptr);
