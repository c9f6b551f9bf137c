/*
 * Counts the tracks whose outcome is Failed, plus the hidden track when there is one and it
 * failed.
 */
#include "conversion/conversion_report.h"

#include <algorithm>

int ConversionReport::FailedCount() const {
  const auto failed = [](const Track& track) { return track.outcome.state == TrackState::Failed; };
  return static_cast<int>(std::count_if(tracks.begin(), tracks.end(), failed)) +
         (hiddenTrack && failed(*hiddenTrack) ? 1 : 0);
}
