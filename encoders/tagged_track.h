#pragma once

#include <functional>
#include <string>

#include "core/encoding_run.h"
#include "core/track_failure.h"
#include "core/track_job.h"

// Encodes a track's temporary WAV file into a file at outputPath; the reason
// when it could not.
using WavEncoder = std::function<TrackFailure(const std::string& wavPath, const std::string& outputPath)>;

// A track of the job as the MP3 and FLAC adapters make it from its
// temporary WAV file in the run, once the run has closed it: encoded into a new file beside its output
// path (see TrackOutputFile), given its modern tag unless the job asks for
// ID3v1 only, ended with the ID3v1 tag of its title and singer in the tag
// code page where its format keeps one (TrackEndsWithId3v1), and only then
// put at the output path. The
// reason when anything failed; nothing is then left of the new file.
TrackFailure WriteTaggedTrack(const CTrackJob& job, int track, const EncodingRun& run, const WavEncoder& encode);
