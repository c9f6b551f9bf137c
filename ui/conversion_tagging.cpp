/*
 * Measures loudness during a conversion and afterwards writes the final tags on a separate thread.
 * The calls go Begin, SetRun, Finish for each run; Begin first waits for an earlier pass, since
 * assigning to a thread that is still joinable would terminate the program.
 */
#include "ui/conversion_tagging.h"

#include <utility>

#include "encoders/final_tag_pass.h"
#include "loudness/loudness_meter.h"
#include "lyrics/lyrics_batch.h"

ConversionTagging::ConversionTagging() = default;

ConversionTagging::~ConversionTagging() { Join(); }

void ConversionTagging::Join() {
  if (m_pass.joinable()) m_pass.join();
}

std::vector<TrackAudioObserver*> ConversionTagging::Begin(TagMode mode, int jobs) {
  Join();
  m_mode = mode;
  m_jobs = jobs;
  m_loudness = std::make_shared<LoudnessMeter>();
  m_job = CTrackJob();
  m_lyrics.reset();
  m_downloads.reset();
  if (mode == TagMode::Id3v1Only) return {};
  return {m_loudness.get()};
}

void ConversionTagging::SetRun(const CTrackJob* job, LyricsBlock lyrics, std::shared_ptr<LyricsBatch> downloads) {
  m_job = job != nullptr ? *job : CTrackJob{};
  m_lyrics = std::move(lyrics);
  m_downloads = std::move(downloads);
}

bool ConversionTagging::Finish(std::function<void(std::vector<int>)> done) {
  if (m_mode == TagMode::Id3v1Only || m_job.GetCount() == 0) return false;
  // The loudness is final once the run has ended; the thread keeps its own share.
  LateTagSources sources{m_lyrics, [loudness = m_loudness](int track) { return loudness->TrackGain(track); },
                         m_loudness->AlbumGain()};
  // The thread gets its own copies and shares, so it reads no member that a later Begin or SetRun
  // could change.
  m_pass = std::thread([job = m_job, sources = std::move(sources), downloads = m_downloads, jobs = m_jobs,
                        done = std::move(done)] {
    // The pass starts after the downloads have ended, so that it can use the lyrics they brought.
    if (downloads) downloads->Wait();
    done(RunFinalTagPass(job, sources, jobs));
  });
  return true;
}
