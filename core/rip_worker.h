#pragma once

#include <string>

#include "core/rip_hooks.h"
#include "core/track_status.h"

// Starts the rip of every track of the open drive on a worker thread and
// returns 1 at once. The run ends with PROGRESS_ALL_DONE whatever happens.
int StartRip();

// Waits until the current run, if any, has ended.
void WaitForRip();

// The temporary WAV file of a track in the current run's private folder.
// Hooks of the run use it to find the file the worker writes.
std::string TempWavPath(int track);

// The record of a track in the current or last run: its state, how far it
// got and, for a failed track, why. Safe to call from any thread.
TrackStatus GetTrackStatus(int track);
