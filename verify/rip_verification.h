#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/track_audio_observer.h"
#include "verify/accuraterip_lookup.h"
#include "verify/ctdb_disc_crc.h"
#include "verify/ctdb_lookup.h"
#include "verify/ctdb_verdict.h"
#include "verify/disc_checksums.h"
#include "verify/disc_toc.h"
#include "verify/peak_levels.h"
#include "verify/track_verdict.h"

// What a run verifies beside its reading: each track's checksums and peak
// level, the disc's AccurateRip record and its CUETools database entries,
// asked for on a thread of their own once the run has started, so the rip never waits for the network
// until it has ended. The lookup is bounded by its deadline and can only
// leave tracks not checked: it never fails a track or the run.
class RipVerification {
 public:
  struct Options {
    bool lookUp = true;  // false: every track stays not checked, nothing is asked
    std::string baseUrl;
    bool lookUpCtdb = true;  // false: the disc stays not checked by the CUETools database
    std::string ctdbUrl;
    // Samples of each track as the rip reads it, by track number less one, 0
    // for a data track; empty: each audio track runs to the next one's start.
    std::vector<std::int64_t> trackSamples;
    // Far longer than the database takes to send a record, short enough
    // that a conversion never waits long for one that does not answer.
    std::chrono::milliseconds timeout{6000};
    // True once the run was stopped: the lookup gives up at once. Called on
    // the lookup's thread.
    std::function<bool()> stopped;
    // Called on the lookup's thread (or by StartLookup, when nothing is
    // asked) once the lookup has ended.
    std::function<void()> onLookupEnded;
  };

  RipVerification(const DiscToc& toc, Options options);
  ~RipVerification();
  RipVerification(const RipVerification&) = delete;
  RipVerification& operator=(const RipVerification&) = delete;

  // For SetRipObservers; they live as long as this object.
  std::vector<TrackAudioObserver*> Observers();

  // Once, when the run has started.
  void StartLookup();
  bool LookupEnded() const { return m_bLookupEnded; }
  // Waits for the lookup to end (within its deadline); then its result.
  const AccurateRipLookup& Lookup();
  // One verdict per track of the disc, index track - 1, once the rip has
  // ended; waits for the lookup.
  std::vector<TrackVerdict> Verdicts();
  // Waits for the lookup like Lookup.
  const CtdbLookup& Ctdb();
  // The disc's CUETools database verdict, once the rip has ended.
  CtdbVerdict DiscVerdict();

  const DiscToc& Toc() const { return m_toc; }
  // The disc's ids; nothing for a table of contents they cannot be made of.
  const std::optional<AccurateRipDiscId>& DiscId() const { return m_discId; }
  const DiscChecksums& Checksums() const { return m_checksums; }
  const PeakLevels& Peaks() const { return m_peaks; }
  const CtdbDiscCrc& DiscCrc() const { return m_discCrc; }

 private:
  void LookUp();
  void EndLookup();

  Options m_options;
  DiscToc m_toc;
  std::optional<AccurateRipDiscId> m_discId;
  DiscChecksums m_checksums;
  PeakLevels m_peaks;
  CtdbDiscCrc m_discCrc;
  AccurateRipLookup m_lookup;  // written by the lookup's thread until it has ended
  CtdbLookup m_ctdbLookup;     // likewise
  std::atomic<bool> m_bLookupEnded{false};
  std::thread m_lookupThread;
};
