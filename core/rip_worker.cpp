#include "core/rip_worker.h"

#include <memory>

RipHookSlots RipHooks{};

namespace {

// Joined at exit, so a run that is still ending never outlives the process.
std::unique_ptr<RipRun> g_run;
std::vector<TrackAudioObserver*> g_observers;
std::optional<ReadSettings> g_readSettings;

template <typename Result, typename Call>
Result OfRun(Call call) {
  return g_run ? call(*g_run) : Result{};
}

}  // namespace

void ClearFormatHooks() {
  RipHookSlots cleared;
  cleared.OnProgress = RipHooks.OnProgress;
  RipHooks = cleared;
}

int StartRip(std::vector<TrackFailure> knownFailures, int jobs) {
  WaitForRip();
  CCdDrive& drive = CCdDrive::GetInstance();
  g_run = std::make_unique<RipRun>(drive, TempFolderBase());
  g_run->Hooks() = RipHooks;
  g_run->SetObservers(g_observers);
  g_run->SetReadSettings(g_readSettings.value_or(DefaultReadSettings(drive)));
  g_run->Start(std::move(knownFailures), jobs);
  return 1;
}

void SetRipObservers(std::vector<TrackAudioObserver*> observers) { g_observers = std::move(observers); }

void SetRipReadSettings(std::optional<ReadSettings> settings) { g_readSettings = settings; }

void RequestRipStop() {
  if (g_run) g_run->RequestStop();
}

void ReportTrackFailed(int track, TrackFailure reason) {
  if (g_run) g_run->ReportTrackFailed(track, reason);
}

void ReportTrackFailedAfterRun(int track, TrackFailure reason) {
  if (g_run) g_run->ReportTrackFailedAfterRun(track, reason);
}

void ReportTrackEncoding(int track, int percent) {
  if (g_run) g_run->ReportTrackEncoding(track, percent);
}

bool RipStopRequested() { return g_run && g_run->StopRequested(); }

void WaitForRip() {
  if (g_run) g_run->Wait();
}

std::string TempWavPath(int track) { return OfRun<std::string>([track](RipRun& run) { return run.TempWavPath(track); }); }

int GetRunPercent() { return OfRun<int>([](RipRun& run) { return run.GetRunPercent(); }); }

TrackStatus GetTrackStatus(int track) {
  return OfRun<TrackStatus>([track](RipRun& run) { return run.GetTrackStatus(track); });
}

TrackReadReport GetTrackReadReport(int track) {
  return OfRun<TrackReadReport>([track](RipRun& run) { return run.GetTrackReadReport(track); });
}
