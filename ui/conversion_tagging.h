#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/album_tags.h"
#include "core/lyrics_request.h"
#include "core/track_audio_observer.h"
#include "core/track_job.h"

class LoudnessMeter;
class LyricsBatch;

// The modern tags' share of a dialog conversion: the loudness measured as
// the tracks are read, then the final tag pass once the run and its lyrics
// downloads have ended, on a thread of its own so the dialog stays usable.
class ConversionTagging {
 public:
  ConversionTagging();
  ~ConversionTagging();  // waits for a pass still running
  ConversionTagging(const ConversionTagging&) = delete;
  ConversionTagging& operator=(const ConversionTagging&) = delete;

  // Before Start: what the run's reading shows its audio to (nothing when
  // only ID3v1 tags are written). The pass retags as many files at once as
  // the run encodes tracks (jobs, 0 for one per core).
  std::vector<TrackAudioObserver*> Begin(TagMode mode, int jobs);
  // Once the run has started: its job list (none: no files to tag) and its
  // lyrics downloads, if any.
  void SetRun(const CTrackJob* job, LyricsBlock lyrics, std::shared_ptr<LyricsBatch> downloads);
  // When the run has ended: starts the pass, which calls done on its own
  // thread with the tracks it failed. False when there is no pass to run.
  bool Finish(std::function<void(std::vector<int>)> done);

 private:
  void Join();

  TagMode m_mode = TagMode::Full;
  int m_jobs = 0;
  std::shared_ptr<LoudnessMeter> m_loudness;
  CTrackJob m_job;
  LyricsBlock m_lyrics;
  std::shared_ptr<LyricsBatch> m_downloads;
  std::thread m_pass;
};
