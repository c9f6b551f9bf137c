#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/cd_drive.h"
#include "core/encoding_run.h"
#include "core/read_settings.h"
#include "core/rip_hooks.h"
#include "core/track_audio_observer.h"
#include "core/track_read_report.h"
#include "core/track_status.h"

class EncodeQueue;
class ThreadBudget;
class TrackReader;

// One rip of every track of an open drive, and everything it owns: its
// hooks, its observers, how it reads, its private temporary folder, its
// threads, its stop flag and the record of each track. Two runs share
// nothing, so two drives may be ripped at once in one process.
//
// One thread reads the tracks into their temporary WAV files, calling the
// reading hooks and the observers, in disc order, or longest first where
// the drive reads any order as fast; `jobs` encoder threads each take the
// longest track read and call OnTrackDone for it, so calls for different
// tracks run at once. An image whose decoding costs (a compressed one) is
// read in as many stretches of whole tracks as there are jobs, each on a
// thread and a decoder of its own, each feeding its own lanes of the
// observers; a run that sets reading hooks reads on one thread. Reports come from all of these threads. The run ends
// with PROGRESS_ALL_DONE, once, after every encoder has ended, whatever
// happens.
class RipRun final : public EncodingRun {
 public:
  // The drive stays open and unread by anyone else until the run has
  // ended. The private folder is made under tempFolderBase.
  RipRun(CCdDrive& drive, std::string tempFolderBase);
  ~RipRun() override;  // waits for the run
  RipRun(const RipRun&) = delete;
  RipRun& operator=(const RipRun&) = delete;

  // Before Start: the hooks, what else hears the audio (kept alive by the
  // caller until the run has ended) and how the drive is read (until set,
  // DefaultReadSettings).
  RipHookSlots& Hooks() { return m_hooks; }
  void SetObservers(std::vector<TrackAudioObserver*> observers) { m_observers = std::move(observers); }
  void SetReadSettings(const ReadSettings& settings) { m_settings = settings; }
  // Shared with other runs (kept alive by the caller until the run has
  // ended): each track's encoding holds one of its slots. None: the run's
  // own encoders are its only bound.
  void SetThreadBudget(ThreadBudget* budget) { m_budget = budget; }

  // Starts the rip and returns at once; once only. A track whose entry in
  // knownFailures (index track - 1) is not None is reported failed with
  // that reason without being read.
  void Start(std::vector<TrackFailure> knownFailures = {}, int jobs = 1);
  // Asks the run to stop between two chunks: the track being read and every
  // later one fail with TrackFailure::Stopped, tracks read but not yet taken
  // by an encoder fail the same way, encoders see StopRequested(), and the
  // run ends as usual. Only sets a lock-free flag, so a signal handler may
  // call it; a stop asked for before Start holds for the run.
  void RequestStop() { m_stopRequested = true; }
  // Returns once the run, if it started, has ended.
  void Wait();

  const CCdDrive& Drive() const { return m_drive; }
  // The run's private folder, made when it starts and removed when it ends;
  // empty before, or when it could not be made.
  const std::string& PrivateFolder() const { return m_tempFolder; }
  const ReadSettings& Settings() const { return m_settings; }
  // How far the run has got, 0 to 100: each track weighs its length, its
  // reading half and its encoding the other half.
  int GetRunPercent() const;
  // A track's state, how far it got and, for a failed track, why.
  TrackStatus GetTrackStatus(int track) const;
  // How a track was read; complete once the track has been read.
  TrackReadReport GetTrackReadReport(int track) const;

  // EncodingRun; each is safe from any thread.
  std::string TempWavPath(int track) const override;
  void ReportTrackEncoding(int track, int percent) override;
  void ReportProgress(int kind, int value) override;
  bool TrackHasSilencedSectors(int track) const override;
  bool StopRequested() const override { return m_stopRequested; }
  void ReportTrackFailed(int track, TrackFailure reason) override;
  // Only once the run has ended; a track not done is left as it is.
  void ReportTrackFailedAfterRun(int track, TrackFailure reason) override;

 private:
  struct ReadResult;
  struct ReadingLane;

  void BeginRun();
  void Run(int jobs);
  std::vector<ReadingLane> OpenLanes(int jobs);
  std::vector<ReadingLane> OneLane();
  bool HasReadingHooks() const;
  void ReadLanes(std::vector<ReadingLane>& lanes, EncodeQueue& queue);
  void ReadAndQueue(ReadingLane& lane, int track, EncodeQueue& queue);
  ReadResult ReadTrack(ReadingLane& lane, int track);
  void EncodeTracks(EncodeQueue& queue);
  TrackFailure FailureBeforeReading(int track) const;
  void EndTrack(int track);
  void MarkFailed(int track, TrackFailure reason);
  void KeepReadReport(int track, TrackReadReport report);
  template <typename Change>
  void UpdateStatus(int track, Change change);
  template <typename... Args>
  static void TellObservers(const ReadingLane& lane, void (TrackAudioObserver::*call)(Args...), Args... args);

  CCdDrive& m_drive;
  const std::string m_tempFolderBase;
  RipHookSlots m_hooks;
  std::vector<TrackAudioObserver*> m_observers;
  ReadSettings m_settings;
  ThreadBudget* m_budget = nullptr;
  std::vector<TrackFailure> m_knownFailures;  // index track - 1
  std::string m_tempFolder;  // made by Start, before the run's threads
  // Lock-free, so a signal handler may set it.
  std::atomic<bool> m_stopRequested{false};
  static_assert(std::atomic<bool>::is_always_lock_free);

  mutable std::mutex m_statusLock;
  std::vector<TrackStatus> m_statuses;         // index track - 1
  std::vector<TrackReadReport> m_readReports;  // index track - 1
  std::vector<std::int64_t> m_trackSectors;    // index track - 1; what each weighs in the progress
  std::thread m_thread;
};

// The number of encoders a `jobs` of 0 stands for: one per processor core.
int AutomaticJobs();

// Secure reading for a drive, a burst for an image; the drive's stored
// offset, which an image never has (images are already corrected).
ReadSettings DefaultReadSettings(const CCdDrive& drive, int storedOffset = 0);

// The folder a front end makes its runs' private folders in: $TMPDIR, else /tmp.
std::string TempFolderBase();
