#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/lyrics_request.h"
#include "core/track_job.h"
#include "tags/modern_tag_fields.h"

// What a conversion learns of its tracks only once they are written.
struct LateTagSources {
  LyricsBlock lyrics;  // the lyrics files of a conversion that downloaded them
  std::function<std::optional<ReplayGain>(int track)> trackGain;  // may be empty
  std::optional<ReplayGain> albumGain;
};

// The last step of a conversion that writes modern tags, once the rip and
// the lyrics downloads have ended: every track written gets its lyrics and
// its loudness. Per file, on a copy beside it: our ID3v1 block cut off, the
// tag written by TagLib, the block put back byte for byte, and the copy
// renamed into place. A track whose copy fails keeps its file as it was and
// is reported failed with the reason. Up to `jobs` files (0: one per core)
// are retagged at once; failures are said and reported in track order.
// Gives the tracks that failed here, in track order.
std::vector<int> RunFinalTagPass(const CTrackJob& job, const LateTagSources& sources, int jobs);
