#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/rip_run.h"

// The process's one run on the program's drive, for the callers not yet
// given a RipRun of their own. Each call reaches the current run.

// Starts a run of RipHooks, the observers and read settings set below on
// CCdDrive::GetInstance(), after the last one has ended; returns 1 at once.
int StartRip(std::vector<TrackFailure> knownFailures = {}, int jobs = 1);

void SetRipObservers(std::vector<TrackAudioObserver*> observers);

// Until set, or once set to nothing, DefaultReadSettings.
void SetRipReadSettings(std::optional<ReadSettings> settings);

void RequestRipStop();
void ReportTrackFailedAfterRun(int track, TrackFailure reason);
void WaitForRip();
std::string TempWavPath(int track);
int GetRunPercent();
TrackStatus GetTrackStatus(int track);
TrackReadReport GetTrackReadReport(int track);
