#include "conversion/conversion_report.h"

#include <algorithm>

int ConversionReport::FailedCount() const {
  return static_cast<int>(std::count_if(tracks.begin(), tracks.end(), [](const Track& track) {
    return track.outcome.state == TrackState::Failed;
  }));
}
