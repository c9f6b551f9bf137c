#include "core/rip_worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "codecs/wav/wav_header.h"
#include "core/cd_drive.h"
#include "core/track_reader.h"
#include "platform/write_all.h"

RipHookSlots RipHooks{};

namespace {

constexpr int kSectorBytes = CdDevice::kSectorBytes;
constexpr int kChunkSectors = 13;

// Joined at exit, so a run that is still ending never outlives the process.
struct WorkerThread {
  std::thread thread;
  ~WorkerThread() {
    if (thread.joinable()) thread.join();
  }
};
WorkerThread g_worker;

std::string g_tempFolder;  // of the current run; read by hooks on the worker thread
// Lock-free, so a signal handler may set it.
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::vector<TrackFailure> g_knownFailures;  // index track - 1; set before the run starts
std::vector<TrackAudioObserver*> g_observers;  // set before the run starts
std::optional<ReadSettings> g_readSettings;    // set before the run starts

std::mutex g_statusLock;
std::vector<TrackStatus> g_statuses;  // index track - 1
std::vector<TrackReadReport> g_readReports;  // index track - 1; under g_statusLock

void UpdateStatus(int track, void (*change)(TrackStatus&, int), int value = 0) {
  const std::lock_guard lock(g_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > g_statuses.size()) return;
  change(g_statuses[static_cast<std::size_t>(track - 1)], value);
}

bool HasEnded(TrackState state) {
  return state == TrackState::Done || state == TrackState::Failed || state == TrackState::Skipped;
}

void MarkFailed(int track, TrackFailure reason) {
  const std::lock_guard lock(g_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > g_statuses.size()) return;
  TrackStatus& status = g_statuses[static_cast<std::size_t>(track - 1)];
  // A late report must not turn a track already reported into another outcome.
  if (status.reason == TrackFailure::None && !HasEnded(status.state)) status.reason = reason;
}

void Report(int kind, int value) {
  if (RipHooks.OnProgress != nullptr) RipHooks.OnProgress(kind, value);
}

// None when every byte was written, else why not.
TrackFailure WriteTrackBytes(int fd, const void* data, std::size_t size) {
  if (WriteAll(fd, data, size)) return TrackFailure::None;
  return errno == ENOSPC ? TrackFailure::DiskFull : TrackFailure::TempFileWrite;
}

template <typename... Args>
void CallHook(void (*hook)(Args...), Args... args) {
  if (hook != nullptr) hook(args...);
}

template <typename... Args>
void TellObservers(void (TrackAudioObserver::*call)(Args...), Args... args) {
  for (TrackAudioObserver* observer : g_observers) (observer->*call)(args...);
}

// Keeps how the track was read; true when no sector of it became silence.
bool KeepReadReport(int track, TrackReadReport report) {
  const bool whole = report.silencedSectors.empty();
  const std::lock_guard lock(g_statusLock);
  if (track >= 1 && static_cast<std::size_t>(track) <= g_readReports.size()) {
    g_readReports[static_cast<std::size_t>(track - 1)] = std::move(report);
  }
  return whole;
}

// Reads track n into its temporary WAV file and runs the hooks; the reason
// when anything failed. The file is left for the caller to delete.
TrackFailure RipTrack(CCdDrive& drive, TrackReader& reader, int track) {
  const int first = drive.GetTrackFirstSector(track);
  const std::int64_t sectors = std::int64_t{drive.GetTrackLastSector(track)} - first + 1;
  if (sectors <= 0) return TrackFailure::UnreadableSectors;
  const std::uint64_t dataSize = static_cast<std::uint64_t>(sectors) * kSectorBytes;
  if (dataSize > kMaxWavDataBytes) return TrackFailure::TooLong;

  if (!reader.BeginTrack(track, [] { return g_stopRequested.load(); })) return TrackFailure::Stopped;
  const int fd = ::open(TempWavPath(track).c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return errno == ENOSPC ? TrackFailure::DiskFull : TrackFailure::TempFileWrite;
  const auto header = BuildWavHeader(kCdAudioFormat, static_cast<std::uint32_t>(dataSize));
  TrackFailure failure = WriteTrackBytes(fd, header.data(), header.size());

  CallHook(RipHooks.OnTrackFormat, &kCdAudioFormat, dataSize);
  CallHook(RipHooks.OnTrackStart, track);
  TellObservers(&TrackAudioObserver::OnTrackStart, track);
  static std::uint8_t chunk[kChunkSectors * kSectorBytes];  // one worker at a time
  for (std::int64_t done = 0; done < sectors && failure == TrackFailure::None;) {
    if (g_stopRequested) {
      failure = TrackFailure::Stopped;
      break;
    }
    const int count = static_cast<int>(std::min<std::int64_t>(kChunkSectors, sectors - done));
    reader.Read(chunk, count);
    const auto size = static_cast<std::size_t>(count) * kSectorBytes;
    failure = WriteTrackBytes(fd, chunk, size);
    if (failure != TrackFailure::None) break;
    done += count;
    const int percent = static_cast<int>(done * 100 / sectors);
    UpdateStatus(track, [](TrackStatus& status, int value) { status.percent = value; }, percent);
    Report(PROGRESS_POSITION, percent);
    CallHook(RipHooks.OnAudioChunk, static_cast<const std::uint8_t*>(chunk), static_cast<int>(size));
    TellObservers(&TrackAudioObserver::OnAudioChunk, static_cast<const std::uint8_t*>(chunk), size);
  }
  if (::close(fd) != 0 && failure == TrackFailure::None) failure = TrackFailure::TempFileWrite;
  const bool whole = KeepReadReport(track, reader.EndTrack());
  // An incomplete temporary file must not be encoded as if it were the track.
  if (failure != TrackFailure::None) {
    CallHook(RipHooks.OnTrackAbandoned, track);
    TellObservers(&TrackAudioObserver::OnTrackAbandoned);
    return failure;
  }
  CallHook(RipHooks.OnTrackDataEnd);
  TellObservers(&TrackAudioObserver::OnTrackDataEnd);
  CallHook(RipHooks.OnTrackDone, track, 0);
  return whole ? TrackFailure::None : TrackFailure::UnreadableSectors;
}

std::string MakePrivateFolder() {
  std::string pattern = TempFolderBase() + "/velbrin-XXXXXX";
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void BeginStatuses(int trackCount, const ReadSettings& settings) {
  const std::lock_guard lock(g_statusLock);
  g_statuses.assign(static_cast<std::size_t>(trackCount), TrackStatus{});
  TrackReadReport unread;
  unread.mode = settings.mode;
  unread.offsetSamples = settings.offsetSamples;
  unread.testAndCopy = settings.testAndCopy;
  g_readReports.assign(static_cast<std::size_t>(trackCount), unread);
}

TrackFailure KnownFailure(int track) {
  const auto index = static_cast<std::size_t>(track - 1);
  return index < g_knownFailures.size() ? g_knownFailures[index] : TrackFailure::None;
}

// Why the track cannot be ripped before a sector is read, if it cannot.
TrackFailure FailureBeforeReading(int track) {
  if (g_stopRequested) return TrackFailure::Stopped;
  if (const TrackFailure known = KnownFailure(track); known != TrackFailure::None) return known;
  return g_tempFolder.empty() ? TrackFailure::TempFileWrite : TrackFailure::None;
}

// Rips one track and reports how it ended; a data track is skipped.
void RipAndReport(CCdDrive& drive, TrackReader& reader, int track) {
  if (!drive.IsAudioTrack(track)) {
    UpdateStatus(track, [](TrackStatus& status, int) { status.state = TrackState::Skipped; });
    Report(PROGRESS_TRACK_SKIPPED, track);
    return;
  }
  UpdateStatus(track, [](TrackStatus& status, int) { status.state = TrackState::Ripping; });
  TrackFailure failure = FailureBeforeReading(track);
  if (failure == TrackFailure::None) failure = RipTrack(drive, reader, track);
  if (failure != TrackFailure::None) MarkFailed(track, failure);
  const bool failed = GetTrackStatus(track).reason != TrackFailure::None;
  UpdateStatus(track, [](TrackStatus& status, int isFailed) {
    status.state = isFailed != 0 ? TrackState::Failed : TrackState::Done;
  }, failed ? 1 : 0);
  Report(failed ? PROGRESS_TRACK_FAILED : PROGRESS_TRACK_DONE, track);
}

void RipThreadProc(ReadSettings settings) {
  CCdDrive& drive = CCdDrive::GetInstance();
  g_tempFolder = MakePrivateFolder();
  TrackReader reader(drive, settings);
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    RipAndReport(drive, reader, track);
    if (!g_tempFolder.empty()) ::unlink(TempWavPath(track).c_str());
  }
  if (!g_tempFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(g_tempFolder, ignored);
  }
  Report(PROGRESS_ALL_DONE, 0);
}

}  // namespace

void ClearFormatHooks() {
  RipHooks = RipHookSlots{nullptr, nullptr, nullptr, nullptr, nullptr, RipHooks.OnProgress, nullptr};
}

void ReportTrackFailed(int track, TrackFailure reason) { MarkFailed(track, reason); }

void ReportTrackEncoding(int track, int percent) {
  UpdateStatus(track, [](TrackStatus& status, int value) {
    if (HasEnded(status.state)) return;
    status.state = TrackState::Encoding;
    status.percent = value;
  }, percent);
}

void SetRipObservers(std::vector<TrackAudioObserver*> observers) { g_observers = std::move(observers); }

void SetRipReadSettings(std::optional<ReadSettings> settings) { g_readSettings = settings; }

ReadSettings DefaultReadSettings(const CCdDrive& drive, int storedOffset) {
  if (!drive.GetDriveIdentity()) return {};
  return ReadSettings{ReadMode::Secure, storedOffset, false};
}

TrackReadReport GetTrackReadReport(int track) {
  const std::lock_guard lock(g_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > g_readReports.size()) return {};
  return g_readReports[static_cast<std::size_t>(track - 1)];
}

TrackStatus GetTrackStatus(int track) {
  const std::lock_guard lock(g_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > g_statuses.size()) return {};
  return g_statuses[static_cast<std::size_t>(track - 1)];
}

int StartRip(std::vector<TrackFailure> knownFailures) {
  WaitForRip();
  g_stopRequested = false;
  g_knownFailures = std::move(knownFailures);
  CCdDrive& drive = CCdDrive::GetInstance();
  const ReadSettings settings = g_readSettings.value_or(DefaultReadSettings(drive));
  BeginStatuses(drive.GetTrackCount(), settings);
  g_worker.thread = std::thread(RipThreadProc, settings);
  return 1;
}

void RequestRipStop() { g_stopRequested = true; }

bool RipStopRequested() { return g_stopRequested; }

void WaitForRip() {
  if (g_worker.thread.joinable()) g_worker.thread.join();
}

std::string TempFolderBase() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

std::string TempWavPath(int track) { return g_tempFolder + "/track" + std::to_string(track) + ".wav"; }
