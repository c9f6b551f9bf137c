#pragma once

#include <string>

#include "core/rip_hooks.h"
#include "core/start_conversion.h"
#include "core/track_job.h"

// The FLAC adapter: turns each ripped track into a FLAC file at compression
// level 0 with an ID3v1 tag of its title and singer.
class CFlacEncoder {
 public:
  static CFlacEncoder& GetInstance();

  CTrackJob& GetJob() { return m_job; }

 private:
  CFlacEncoder() = default;

  CTrackJob m_job;
};

// The adapter's own progress slot; the Start logic points it at the dialog's.
extern ProgressSlot OnFlacProgress;

// The OnTrackDone hook: encodes the track's temporary WAV file to its output
// path and tags it. The second argument is unused.
void FlacEncodeTrack(int track, int unused);

enum class FlacEncodeResult {
  Encoded,
  OutputExists,  // an existing file is never overwritten
  Failed,        // nothing is left at the output path
};

// Installs the FLAC hook and progress slot for a conversion; gives the job.
FormatSetup PrepareFlacFormat();

// Encodes a WAV file into a new FLAC file exactly as `flac -0` does.
FlacEncodeResult EncodeWavToFlac(const std::string& wavPath, const std::string& flacPath);
