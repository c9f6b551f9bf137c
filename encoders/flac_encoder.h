#pragma once

#include <string>

#include "core/rip_hooks.h"
#include "core/start_conversion.h"
#include "core/track_job.h"

class TrackEncodingMonitor;

// The adapter's own progress slot; the Start logic points it at the dialog's.
extern ProgressSlot OnFlacProgress;

// The FLAC adapter: turns each ripped track into a FLAC file at compression
// level 0 with an ID3v1 tag of its title and singer. Every track has an
// encoder of its own, so tracks may be encoded at once.
class CFlacEncoder {
 public:
  static CFlacEncoder& GetInstance();

  CTrackJob& GetJob() { return m_job; }

  // The OnTrackDone hook's body: encodes track n of the job from its
  // temporary WAV file into its output file and tags it; a track that cannot
  // be written is reported failed with its reason. Calls for different
  // tracks may run at the same time.
  void EncodeTrack(int track);

 private:
  CFlacEncoder() = default;

  CTrackJob m_job;
};

// The OnTrackDone hook of a FLAC conversion; the second argument is unused.
void FlacEncodeTrack(int track, int unused);

// Installs the FLAC hook and progress slot for a conversion; gives the job.
FormatSetup PrepareFlacFormat();

// Encodes a WAV file into the file at flacPath (created, or emptied; never
// through a link) exactly as `flac -0` does. TrackFailure::None when it is
// complete; otherwise the reason, and nothing is left at flacPath. A monitor,
// when given, hears of the progress and may stop the encoding.
TrackFailure EncodeWavToFlac(const std::string& wavPath, const std::string& flacPath,
                             TrackEncodingMonitor* monitor = nullptr);
