#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/cd_drive.h"
#include "core/read_settings.h"
#include "core/rip_hooks.h"
#include "core/track_audio_observer.h"
#include "core/track_read_report.h"
#include "core/track_status.h"

// Starts the rip of every track of the open drive and returns 1 at once.
// One thread reads the tracks into their temporary WAV files, calling the
// reading hooks and the observers, in disc order, or longest first where
// the drive reads any order as fast; `jobs` encoder threads (0: one per core)
// each take the longest track read and call OnTrackDone for it, so calls for
// different tracks run at once. Reports come from all of these threads. The
// run ends with PROGRESS_ALL_DONE, once, after every encoder has ended,
// whatever happens. A track whose entry in knownFailures (index track - 1)
// is not None is reported failed with that reason without being read.
int StartRip(std::vector<TrackFailure> knownFailures = {}, int jobs = 1);

// The number of encoders a `jobs` of 0 stands for: one per processor core.
int AutomaticJobs();

// What the next run's reading shows its audio to, beside the hooks. The
// caller owns them and keeps them alive until the run has ended.
void SetRipObservers(std::vector<TrackAudioObserver*> observers);

// How the next runs read the disc. Until it is set, or once it is set to
// nothing, DefaultReadSettings: a drive read securely, an image in a burst.
void SetRipReadSettings(std::optional<ReadSettings> settings);

// Secure reading for a drive, a burst for an image; the drive's stored
// offset, which an image never has (images are already corrected).
ReadSettings DefaultReadSettings(const CCdDrive& drive, int storedOffset = 0);

// Asks the current run to stop between two chunks: the track being read and
// every later one fail with TrackFailure::Stopped, tracks read but not yet
// taken by an encoder fail the same way, encoders see RipStopRequested(),
// and the run ends as usual. Only sets a lock-free flag, so a signal handler
// may call it.
void RequestRipStop();

// A step after the run (the final tag pass) could not finish the file of a
// track reported done: from now on the track is failed with this reason.
// Only once the run has ended; a track not done is left as it is.
void ReportTrackFailedAfterRun(int track, TrackFailure reason);

// Waits until the current run, if any, has ended.
void WaitForRip();

// The folder each run makes its private folder in: $TMPDIR, else /tmp.
std::string TempFolderBase();

// The current run's private folder, made when it starts and removed when it
// ends; empty when it could not be made.
std::string RunPrivateFolder();

// The temporary WAV file of a track in the current run's private folder.
// Hooks of the run use it to find the file the worker writes.
std::string TempWavPath(int track);

// How far the current or last run has got, 0 to 100: each track weighs its
// length, its reading half and its encoding the other half. Safe to call
// from any thread.
int GetRunPercent();

// The record of a track in the current or last run: its state, how far it
// got and, for a failed track, why. Safe to call from any thread.
TrackStatus GetTrackStatus(int track);

// How a track of the current or last run was read; what a rip log shows.
// Complete once the track has been read. Safe to call from any thread.
TrackReadReport GetTrackReadReport(int track);
