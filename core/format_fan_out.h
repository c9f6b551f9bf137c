#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/encoding_run.h"
#include "core/output_format.h"
#include "core/track_job.h"

// Every format of one reading behind the run's one OnTrackDone hook: each
// track's temporary file, read once, is encoded into each format in turn
// before the run deletes it. Each format's encoder sees the run through a
// share of its own, so a track's encoding goes once from 0 to 100 over all
// the formats; everything else the encoders tell reaches the run unchanged.
class FormatFanOut {
 public:
  explicit FormatFanOut(EncodingRun& run);
  ~FormatFanOut();
  FormatFanOut(const FormatFanOut&) = delete;
  FormatFanOut& operator=(const FormatFanOut&) = delete;

  // Makes the next format's encoder for its job list, before the run
  // starts: empty, or the encoder module that could not be loaded.
  std::string Add(const OutputFormatRow& format, const CTrackJob& job);
  // The OnTrackDone hook; it reaches this object, which outlives the run.
  std::function<void(int track, int unused)> EncodeTrack();

 private:
  class Share;

  EncodingRun& m_run;
  std::vector<std::unique_ptr<Share>> m_shares;
  std::vector<std::function<void(int, int)>> m_encoders;
};
