#include "core/rip_worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

#include "codecs/wav/wav_header.h"
#include "core/cd_drive.h"
#include "core/encode_queue.h"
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

std::string g_tempFolder;  // of the current run; set before its threads start
// Lock-free, so a signal handler may set it.
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::vector<TrackFailure> g_knownFailures;  // index track - 1; set before the run starts
std::vector<TrackAudioObserver*> g_observers;  // set before the run starts
std::optional<ReadSettings> g_readSettings;    // set before the run starts

std::mutex g_statusLock;
std::vector<TrackStatus> g_statuses;         // index track - 1
std::vector<TrackReadReport> g_readReports;  // index track - 1; under g_statusLock
std::vector<std::int64_t> g_trackSectors;    // index track - 1; what each weighs in the run's progress

std::int64_t TrackSectors(const CCdDrive& drive, int track) {
  return std::int64_t{drive.GetTrackLastSector(track)} - drive.GetTrackFirstSector(track) + 1;
}

void UpdateStatus(int track, void (*change)(TrackStatus&, int), int value = 0) {
  const std::lock_guard lock(g_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > g_statuses.size()) return;
  change(g_statuses[static_cast<std::size_t>(track - 1)], value);
}

bool HasEnded(TrackState state) {
  return state == TrackState::Done || state == TrackState::Failed || state == TrackState::Skipped;
}

// Reading is one half of a track's work and encoding the other: neither
// alone tells the truth of both a drive (slow reading) and an image (slow
// encoding).
double TrackShareDone(const TrackStatus& status) {
  switch (status.state) {
    case TrackState::Waiting:
      return 0;
    case TrackState::Ripping:
      return status.percent / 200.0;
    case TrackState::Encoding:
      return 0.5 + status.percent / 200.0;
    case TrackState::Done:
    case TrackState::Failed:
    case TrackState::Skipped:
      break;
  }
  return 1;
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

// Why the temporary file failed with this error number (a file grown past
// what the system allows is full too): the temporary folder's disk is not
// the one the tracks are saved on.
TrackFailure TempFileFailure(int error) {
  const bool full = error == ENOSPC || error == EFBIG || error == EDQUOT;
  return full ? TrackFailure::TempFolderFull : TrackFailure::TempFileWrite;
}

// None when every byte was written, else why not.
TrackFailure WriteTrackBytes(int fd, const void* data, std::size_t size) {
  if (WriteAll(fd, data, size)) return TrackFailure::None;
  return TempFileFailure(errno);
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

// How the reading of a track ended. A failure means the file is not the
// track; a file that is whole in length but had sectors silenced still goes
// to the encoders, and the track fails once it is encoded.
struct ReadResult {
  TrackFailure failure = TrackFailure::None;
  bool whole = true;
};

// Reads track n into its temporary WAV file and runs the reading hooks and
// the observers. The file is left for the caller to delete.
ReadResult ReadTrack(CCdDrive& drive, TrackReader& reader, int track) {
  const std::int64_t sectors = TrackSectors(drive, track);
  if (sectors <= 0) return {TrackFailure::UnreadableSectors};
  const std::uint64_t dataSize = static_cast<std::uint64_t>(sectors) * kSectorBytes;
  if (dataSize > kMaxWavDataBytes) return {TrackFailure::TooLong};

  if (!reader.BeginTrack(track, [] { return g_stopRequested.load(); })) return {TrackFailure::Stopped};
  const int fd = ::open(TempWavPath(track).c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return {TempFileFailure(errno)};
  const auto header = BuildWavHeader(kCdAudioFormat, static_cast<std::uint32_t>(dataSize));
  ReadResult result{WriteTrackBytes(fd, header.data(), header.size())};

  CallHook(RipHooks.OnTrackFormat, &kCdAudioFormat, dataSize);
  CallHook(RipHooks.OnTrackStart, track);
  TellObservers(&TrackAudioObserver::OnTrackStart, track);
  static std::uint8_t chunk[kChunkSectors * kSectorBytes];  // only the reading thread reads
  for (std::int64_t done = 0; done < sectors && result.failure == TrackFailure::None;) {
    if (g_stopRequested) {
      result.failure = TrackFailure::Stopped;
      break;
    }
    const int count = static_cast<int>(std::min<std::int64_t>(kChunkSectors, sectors - done));
    reader.Read(chunk, count);
    const auto size = static_cast<std::size_t>(count) * kSectorBytes;
    result.failure = WriteTrackBytes(fd, chunk, size);
    if (result.failure != TrackFailure::None) break;
    done += count;
    const int percent = static_cast<int>(done * 100 / sectors);
    UpdateStatus(track, [](TrackStatus& status, int value) { status.percent = value; }, percent);
    Report(PROGRESS_POSITION, GetRunPercent());
    CallHook(RipHooks.OnAudioChunk, static_cast<const std::uint8_t*>(chunk), static_cast<int>(size));
    TellObservers(&TrackAudioObserver::OnAudioChunk, static_cast<const std::uint8_t*>(chunk), size);
  }
  if (::close(fd) != 0 && result.failure == TrackFailure::None) result.failure = TrackFailure::TempFileWrite;
  result.whole = KeepReadReport(track, reader.EndTrack());
  // An image's silence is no copy of the track: its file would only take
  // the place of a good one. A drive's keeps the timing of what was read.
  if (!result.whole && result.failure == TrackFailure::None && !drive.GetDriveIdentity()) {
    result.failure = TrackFailure::UnreadableSectors;
  }
  // An incomplete temporary file must not be encoded as if it were the track.
  if (result.failure != TrackFailure::None) {
    CallHook(RipHooks.OnTrackAbandoned, track);
    TellObservers(&TrackAudioObserver::OnTrackAbandoned);
    return result;
  }
  CallHook(RipHooks.OnTrackDataEnd);
  TellObservers(&TrackAudioObserver::OnTrackDataEnd);
  return result;
}

std::string MakePrivateFolder() {
  std::string pattern = TempFolderBase() + "/velbrin-XXXXXX";
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void BeginRun(const CCdDrive& drive, const ReadSettings& settings) {
  const std::lock_guard lock(g_statusLock);
  const auto count = static_cast<std::size_t>(drive.GetTrackCount());
  g_statuses.assign(count, TrackStatus{});
  TrackReadReport unread;
  unread.mode = settings.mode;
  unread.offsetSamples = settings.offsetSamples;
  unread.testAndCopy = settings.testAndCopy;
  g_readReports.assign(count, unread);
  g_trackSectors.assign(count, 0);
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    g_trackSectors[static_cast<std::size_t>(track - 1)] = std::max<std::int64_t>(TrackSectors(drive, track), 0);
  }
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

// Ends a track as done or failed: deletes its temporary file, so that what
// hears of the track's end finds it gone, then reports it.
void EndTrack(int track) {
  if (!g_tempFolder.empty()) ::unlink(TempWavPath(track).c_str());
  const bool failed = GetTrackStatus(track).reason != TrackFailure::None;
  UpdateStatus(track, [](TrackStatus& status, int isFailed) {
    status.state = isFailed != 0 ? TrackState::Failed : TrackState::Done;
  }, failed ? 1 : 0);
  Report(failed ? PROGRESS_TRACK_FAILED : PROGRESS_TRACK_DONE, track);
}

// Reads one track and hands it to the encoders, or reports how it ended
// when there is nothing to encode; a data track is skipped.
void ReadAndQueue(CCdDrive& drive, TrackReader& reader, int track, EncodeQueue& queue) {
  if (!drive.IsAudioTrack(track)) {
    UpdateStatus(track, [](TrackStatus& status, int) { status.state = TrackState::Skipped; });
    Report(PROGRESS_TRACK_SKIPPED, track);
    return;
  }
  TrackFailure failure = FailureBeforeReading(track);
  if (failure == TrackFailure::None && !queue.WaitForRoom()) failure = TrackFailure::Stopped;
  UpdateStatus(track, [](TrackStatus& status, int) { status.state = TrackState::Ripping; });
  ReadResult read{failure};
  if (failure == TrackFailure::None) read = ReadTrack(drive, reader, track);
  if (read.failure != TrackFailure::None) {
    MarkFailed(track, read.failure);
    EndTrack(track);
    return;
  }
  queue.Put({track, TrackSectors(drive, track), read.whole ? TrackFailure::None : TrackFailure::UnreadableSectors});
}

// One encoder thread: takes the longest track waiting until there is none.
// Calls of OnTrackDone for different tracks run at once.
void EncodeTracks(EncodeQueue& queue) {
  while (const std::optional<EncodeQueue::Entry> entry = queue.TakeLongest()) {
    ReportTrackEncoding(entry->track, 0);
    CallHook(RipHooks.OnTrackDone, entry->track, 0);
    // After the encoder: its own reason comes first, as when the tracks were
    // encoded on the reading thread.
    if (entry->readFailure != TrackFailure::None) MarkFailed(entry->track, entry->readFailure);
    EndTrack(entry->track);
  }
}

// Up to jobs + 1 whole tracks wait beside the ones being encoded: enough
// that a free encoder always finds one and can choose the longest, few
// enough that a fast image never fills the temporary folder with the album.
std::size_t ReadAheadLimit(int jobs) { return static_cast<std::size_t>(jobs) + 1; }

// The order the tracks are read in. Encoders take the longest track waiting,
// but can only choose among the few read ahead: read in disc order, the
// last to be encoded are whatever the disc ends with, and a long one there
// leaves the other encoders idle. So a device that reads any order as fast
// (an image of raw audio) reads the longest first, equals in disc order. A
// drive keeps disc order, which its head follows, as does a compressed
// image, which would decode a file again from its start to go back.
std::vector<int> ReadOrder(const CCdDrive& drive) {
  std::vector<int> order(static_cast<std::size_t>(drive.GetTrackCount()));
  std::iota(order.begin(), order.end(), 1);
  if (drive.ReadsAnyOrderAsFast()) {
    std::stable_sort(order.begin(), order.end(),
                     [&drive](int a, int b) { return TrackSectors(drive, a) > TrackSectors(drive, b); });
  }
  return order;
}

void RipThreadProc(ReadSettings settings, int jobs) {
  CCdDrive& drive = CCdDrive::GetInstance();
  TrackReader reader(drive, settings);  // only this thread reads the drive
  EncodeQueue queue(ReadAheadLimit(jobs), g_stopRequested);
  std::vector<std::thread> encoders;
  for (int i = 0; i < jobs; ++i) encoders.emplace_back(EncodeTracks, std::ref(queue));
  for (const int track : ReadOrder(drive)) ReadAndQueue(drive, reader, track, queue);
  queue.EndReading();
  for (std::thread& encoder : encoders) encoder.join();
  // Tracks a stop left waiting were read but never encoded.
  for (const EncodeQueue::Entry& entry : queue.TakeLeftOver()) {
    MarkFailed(entry.track, TrackFailure::Stopped);
    EndTrack(entry.track);
  }
  if (!g_tempFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(g_tempFolder, ignored);
  }
  Report(PROGRESS_ALL_DONE, 0);
}

// The number of encoder threads for a setting: 0 means one per core, and
// there is no use in more threads than tracks.
int EncoderCount(int jobs, int trackCount) {
  if (jobs <= 0) jobs = AutomaticJobs();
  return std::clamp(jobs, 1, std::max(trackCount, 1));
}

}  // namespace

void ClearFormatHooks() {
  RipHooks = RipHookSlots{nullptr, nullptr, nullptr, nullptr, nullptr, RipHooks.OnProgress, nullptr};
}

void ReportTrackFailed(int track, TrackFailure reason) { MarkFailed(track, reason); }

void ReportTrackFailedAfterRun(int track, TrackFailure reason) {
  UpdateStatus(track, [](TrackStatus& status, int why) {
    if (status.state != TrackState::Done) return;
    status.state = TrackState::Failed;
    status.reason = static_cast<TrackFailure>(why);
  }, static_cast<int>(reason));
}

void ReportTrackEncoding(int track, int percent) {
  bool changed = false;
  {
    const std::lock_guard lock(g_statusLock);
    if (track < 1 || static_cast<std::size_t>(track) > g_statuses.size()) return;
    TrackStatus& status = g_statuses[static_cast<std::size_t>(track - 1)];
    if (HasEnded(status.state)) return;
    changed = status.state != TrackState::Encoding || status.percent != percent;
    status.state = TrackState::Encoding;
    status.percent = percent;
  }
  // What shows the tracks redraws them on a report.
  if (changed) Report(PROGRESS_POSITION, GetRunPercent());
}

bool TrackHasSilencedSectors(int track) {
  const std::lock_guard lock(g_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > g_readReports.size()) return false;
  return !g_readReports[static_cast<std::size_t>(track - 1)].silencedSectors.empty();
}

int AutomaticJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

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

int GetRunPercent() {
  const std::lock_guard lock(g_statusLock);
  double done = 0;
  double total = 0;
  for (std::size_t i = 0; i < g_statuses.size(); ++i) {
    const auto weight = static_cast<double>(g_trackSectors[i]);
    total += weight;
    done += weight * TrackShareDone(g_statuses[i]);
  }
  return total > 0 ? static_cast<int>(done * 100 / total) : 0;
}

TrackStatus GetTrackStatus(int track) {
  const std::lock_guard lock(g_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > g_statuses.size()) return {};
  return g_statuses[static_cast<std::size_t>(track - 1)];
}

int StartRip(std::vector<TrackFailure> knownFailures, int jobs) {
  WaitForRip();
  g_stopRequested = false;
  g_knownFailures = std::move(knownFailures);
  CCdDrive& drive = CCdDrive::GetInstance();
  const ReadSettings settings = g_readSettings.value_or(DefaultReadSettings(drive));
  BeginRun(drive, settings);
  g_tempFolder = MakePrivateFolder();
  g_worker.thread = std::thread(RipThreadProc, settings, EncoderCount(jobs, drive.GetTrackCount()));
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

std::string RunPrivateFolder() { return g_tempFolder; }

std::string TempWavPath(int track) { return g_tempFolder + "/track" + std::to_string(track) + ".wav"; }
