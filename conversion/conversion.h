#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "conversion/conversion_listener.h"
#include "conversion/conversion_request.h"
#include "core/hidden_track_rip.h"
#include "core/output_format.h"
#include "core/start_conversion.h"
#include "core/track_status.h"
#include "cover/cover_image_loader.h"
#include "metadata/cover_art_client.h"

class CCdDrive;
class DiscImageWriter;
class FormatFanOut;
class LoudnessMeter;
class LyricsBatch;
class RipRun;
class RipVerification;

// The one owner of a run: made by a front end from a drive (open, and read
// by nothing else until the run has ended), the format table, a request
// and a listener; it holds every step of the run's sequence. Before the
// rip: the cover, the album's tags, the checksums, peaks and loudness that
// listen to the audio, the plan. Then the rip, the AccurateRip lookup and
// the lyrics downloads and the download of the looked-up release's front cover
// (for an album without one) at once. After the rip: the audio before track 1
// when it holds sound (its own file), the lyrics and the cover awaited, the
// final tag pass (unless stopped or ID3v1 only) or, in image mode, the image
// written instead, the cover saved, the verdicts,
// each track's outcome, the log (unless stopped or a verification), and the
// listener's OnFinished, once, last. Two conversions share nothing.
class Conversion {
 public:
  Conversion(CCdDrive& drive, FormatTable formats, ConversionRequest request, ConversionListener& listener);
  ~Conversion();  // waits for the run
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  // Starts the run and returns at once: empty when it started, else the
  // refusal, for a message box (then the listener hears nothing). Once only.
  std::string Start();
  // Asks the run to stop between two chunks; the run then ends as usual,
  // with what it has written. Lock-free, so a signal handler may call it,
  // before Start too.
  void RequestStop();
  // Returns once the run, if it started, has ended and OnFinished returned.
  void Wait();

  // How far the run has got, 0 to 100, and a track's record; safe from any
  // thread once Start has returned.
  int GetRunPercent() const;
  TrackStatus GetTrackStatus(int track) const;
  // Once Start has returned: what the run writes (its job list, its lyrics
  // records) and its private folder, for a front end that must clean up
  // after a process cut short.
  const ConversionPlan& Plan() const { return m_plan; }
  std::string PrivateFolder() const;

 private:
  std::string Refusal();
  std::string PrepareRip();
  bool WantsReleaseCover() const;
  void AwaitReleaseCover(bool stopped);
  void Finish();
  void RunFinalTagPass();
  void FinishImage();
  std::string SaveCover() const;
  ConversionReport MakeReport() const;
  std::function<void(int, int)> DeEmphasizingFirst(std::function<void(int, int)> encode);
  void WriteLog(ConversionReport& report) const;

  CCdDrive& m_drive;
  const std::vector<OutputFormatRow> m_formats;
  const ConversionRequest m_request;
  ConversionListener& m_listener;
  std::atomic<bool> m_stopRequested{false};
  static_assert(std::atomic<bool>::is_always_lock_free);

  LoadedCoverImage m_cover;
  ConversionPlan m_plan;
  std::unique_ptr<RipVerification> m_verification;
  std::unique_ptr<LoudnessMeter> m_loudness;
  std::unique_ptr<DiscImageWriter> m_image;  // in image mode
  std::unique_ptr<RipRun> m_rip;
  std::unique_ptr<FormatFanOut> m_encoders;  // none for a verification
  std::atomic<RipRun*> m_startedRip{nullptr};  // for RequestStop
  std::unique_ptr<HiddenTrackRip> m_hidden;     // made before the run starts: RequestStop reaches it
  HiddenTrackRip::Outcome m_hiddenOutcome;
  std::shared_ptr<LyricsBatch> m_lyrics;
  CoverArtAnswer m_releaseCover;  // written by m_coverFetch until it is joined
  std::shared_ptr<const CoverImage> m_lateCover;  // the downloaded cover, for the final tag pass
  std::jthread m_coverFetch;
  std::vector<std::string> m_tagFailureTexts;  // index track - 1
  std::vector<std::vector<bool>> m_damagedCopiesThere;  // per output, index track - 1; as the run started
  std::vector<std::uint8_t> m_deEmphasized;   // index track - 1; each set by its own encoder thread
  std::thread m_finisher;
};
