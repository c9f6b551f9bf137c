#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/lyrics_request.h"
#include "core/track_failure.h"
#include "core/track_job.h"
#include "core/track_status.h"
#include "tags/modern_tag_fields.h"

// What a conversion learns of its tracks only once they are written.
struct LateTagSources {
  LyricsBlock lyrics;  // the lyrics files of a conversion that downloaded them
  std::function<std::optional<ReplayGain>(int track)> trackGain;  // may be empty
  std::optional<ReplayGain> albumGain;
  std::shared_ptr<const CoverImage> cover;  // a cover that arrived after the tracks were encoded
};

// A track whose file the final tag pass could not finish.
struct TagPassFailure {
  int track = 0;
  TrackFailure reason = TrackFailure::None;
  std::string text;  // TagLib's reason, "<file>: <why>", when it gave one
};

// The last step of a conversion that writes modern tags, once the rip and
// the lyrics downloads have ended: every track done (statuses, index
// track - 1) gets its lyrics and its loudness. Per file, on a copy beside
// it: our ID3v1 block cut off where the file has one, the tag written by
// TagLib, the block put back byte for byte, and the copy renamed into place. A track whose copy fails
// keeps its file as it was. Up to `jobs` files (0: one per core) are
// retagged at once. Gives the tracks that failed here, in track order.
std::vector<TagPassFailure> RunFinalTagPass(const CTrackJob& job, const std::vector<TrackStatus>& statuses,
                                            const LateTagSources& sources, int jobs);
