#include "core/rip_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>

#include "codecs/wav/wav_header.h"
#include "core/encode_queue.h"
#include "core/thread_budget.h"
#include "core/track_reader.h"
#include "platform/write_all.h"

namespace {

constexpr int kSectorBytes = CdDevice::kSectorBytes;
constexpr int kChunkSectors = 13;

std::int64_t TrackSectors(const CCdDrive& drive, int track) {
  return std::int64_t{drive.GetTrackLastSector(track)} - drive.GetTrackFirstSector(track) + 1;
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

template <typename Hook, typename... Args>
void CallHook(const Hook& hook, Args... args) {
  if (hook) hook(args...);
}

std::string MakePrivateFolder(const std::string& base) {
  std::string pattern = base + "/velbrin-XXXXXX";
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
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

// The tracks in disc order cut into up to `count` stretches of about equal
// length, a track never split: a stretch ends at the track boundary nearest
// its share of the audio. Data tracks weigh nothing and start no stretch.
std::vector<std::vector<int>> Stretches(const CCdDrive& drive, int count) {
  const auto audioSectors = [&drive](int track) {
    return drive.IsAudioTrack(track) ? std::max<std::int64_t>(TrackSectors(drive, track), 0) : 0;
  };
  std::int64_t total = 0;
  for (int track = 1; track <= drive.GetTrackCount(); ++track) total += audioSectors(track);
  std::vector<std::vector<int>> stretches(1);
  std::int64_t done = 0;
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    const std::int64_t sectors = audioSectors(track);
    const auto cut = static_cast<int>(stretches.size());
    const std::int64_t shareEnd = total * cut / count;
    if (cut < count && sectors > 0 && !stretches.back().empty() && done + sectors / 2 > shareEnd) {
      stretches.emplace_back();
    }
    stretches.back().push_back(track);
    done += sectors;
  }
  return stretches;
}

// An empty lane of each observer, or nothing when one of them has none.
std::optional<std::vector<std::unique_ptr<TrackAudioObserver>>> ObserverLanes(
    const std::vector<TrackAudioObserver*>& observers) {
  std::vector<std::unique_ptr<TrackAudioObserver>> lanes;
  for (const TrackAudioObserver* observer : observers) {
    lanes.push_back(observer->NewLane());
    if (!lanes.back()) return std::nullopt;
  }
  return lanes;
}

// The number of encoder threads for a setting: 0 means one per core, and
// there is no use in more threads than tracks.
int EncoderCount(int jobs, int trackCount) {
  if (jobs <= 0) jobs = AutomaticJobs();
  return std::clamp(jobs, 1, std::max(trackCount, 1));
}

}  // namespace

// How the reading of a track ended. A failure means the file is not the
// track; a file that is whole in length but had sectors silenced still goes
// to the encoders, and the track fails once it is encoded.
struct RipRun::ReadResult {
  TrackFailure failure = TrackFailure::None;
  bool whole = true;
};

// What one reading thread reads with and tells: the whole disc, or one
// stretch of it with a reader and lanes of the observers of its own.
struct RipRun::ReadingLane {
  std::unique_ptr<TrackReader> reader;
  std::vector<int> tracks;  // in the order they are read
  std::vector<std::unique_ptr<TrackAudioObserver>> ownObservers;  // a stretch's lanes, joined once it is read
  std::vector<TrackAudioObserver*> observers;
  std::vector<std::uint8_t> chunk = std::vector<std::uint8_t>(static_cast<std::size_t>(kChunkSectors) * kSectorBytes);
};

RipRun::RipRun(CCdDrive& drive, std::string tempFolderBase)
    : m_drive(drive), m_tempFolderBase(std::move(tempFolderBase)), m_settings(DefaultReadSettings(drive)) {}

RipRun::~RipRun() { Wait(); }

template <typename Change>
void RipRun::UpdateStatus(int track, Change change) {
  const std::lock_guard lock(m_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > m_statuses.size()) return;
  change(m_statuses[static_cast<std::size_t>(track - 1)]);
}

template <typename... Args>
void RipRun::TellObservers(const ReadingLane& lane, void (TrackAudioObserver::*call)(Args...), Args... args) {
  for (TrackAudioObserver* observer : lane.observers) (observer->*call)(args...);
}

void RipRun::MarkFailed(int track, TrackFailure reason) {
  UpdateStatus(track, [reason](TrackStatus& status) {
    // A late report must not turn a track already reported into another outcome.
    if (status.reason == TrackFailure::None && !HasEnded(status.state)) status.reason = reason;
  });
}

void RipRun::ReportProgress(int kind, int value) { CallHook(m_hooks.OnProgress, kind, value); }

void RipRun::KeepReadReport(int track, TrackReadReport report) {
  const std::lock_guard lock(m_statusLock);
  if (track >= 1 && static_cast<std::size_t>(track) <= m_readReports.size()) {
    m_readReports[static_cast<std::size_t>(track - 1)] = std::move(report);
  }
}

// Reads track n into its temporary WAV file and runs the reading hooks and
// the observers. The file is left for the caller to delete.
RipRun::ReadResult RipRun::ReadTrack(ReadingLane& lane, int track) {
  TrackReader& reader = *lane.reader;
  const std::int64_t sectors = TrackSectors(m_drive, track);
  if (sectors <= 0) return {TrackFailure::UnreadableSectors};
  const std::uint64_t dataSize = static_cast<std::uint64_t>(sectors) * kSectorBytes;
  if (dataSize > kMaxWavDataBytes) return {TrackFailure::TooLong};

  if (!reader.BeginTrack(track, [this] { return StopRequested(); })) return {TrackFailure::Stopped};
  const int fd = ::open(TempWavPath(track).c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return {TempFileFailure(errno)};
  const auto header = BuildWavHeader(kCdAudioFormat, static_cast<std::uint32_t>(dataSize));
  ReadResult result{WriteTrackBytes(fd, header.data(), header.size())};

  CallHook(m_hooks.OnTrackFormat, &kCdAudioFormat, dataSize);
  CallHook(m_hooks.OnTrackStart, track);
  TellObservers(lane, &TrackAudioObserver::OnTrackStart, track);
  std::uint8_t* chunk = lane.chunk.data();
  for (std::int64_t done = 0; done < sectors && result.failure == TrackFailure::None;) {
    if (StopRequested()) {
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
    UpdateStatus(track, [percent](TrackStatus& status) { status.percent = percent; });
    ReportProgress(PROGRESS_POSITION, GetRunPercent());
    CallHook(m_hooks.OnAudioChunk, static_cast<const std::uint8_t*>(chunk), static_cast<int>(size));
    TellObservers(lane, &TrackAudioObserver::OnAudioChunk, static_cast<const std::uint8_t*>(chunk), size);
  }
  if (::close(fd) != 0 && result.failure == TrackFailure::None) result.failure = TrackFailure::TempFileWrite;
  TrackReadReport report = reader.EndTrack();
  // A sector that became silence fails the track once it is encoded.
  result.whole = report.silencedSectors.empty();
  KeepReadReport(track, std::move(report));
  // An image's silence is no copy of the track: its file would only take
  // the place of a good one. A drive's keeps the timing of what was read.
  if (!result.whole && result.failure == TrackFailure::None && !m_drive.GetDriveIdentity()) {
    result.failure = TrackFailure::UnreadableSectors;
  }
  // An incomplete temporary file must not be encoded as if it were the track.
  if (result.failure != TrackFailure::None) {
    CallHook(m_hooks.OnTrackAbandoned, track);
    TellObservers(lane, &TrackAudioObserver::OnTrackAbandoned);
    return result;
  }
  CallHook(m_hooks.OnTrackDataEnd);
  TellObservers(lane, &TrackAudioObserver::OnTrackDataEnd);
  return result;
}

void RipRun::BeginRun() {
  const std::lock_guard lock(m_statusLock);
  const auto count = static_cast<std::size_t>(m_drive.GetTrackCount());
  m_statuses.assign(count, TrackStatus{});
  TrackReadReport unread;
  unread.mode = m_settings.mode;
  unread.offsetSamples = m_settings.offsetSamples;
  unread.testAndCopy = m_settings.testAndCopy;
  m_readReports.assign(count, unread);
  m_trackSectors.assign(count, 0);
  for (int track = 1; track <= m_drive.GetTrackCount(); ++track) {
    m_trackSectors[static_cast<std::size_t>(track - 1)] = std::max<std::int64_t>(TrackSectors(m_drive, track), 0);
  }
}

// Why the track cannot be ripped before a sector is read, if it cannot.
TrackFailure RipRun::FailureBeforeReading(int track) const {
  if (StopRequested()) return TrackFailure::Stopped;
  const auto index = static_cast<std::size_t>(track - 1);
  if (index < m_knownFailures.size() && m_knownFailures[index] != TrackFailure::None) return m_knownFailures[index];
  return m_tempFolder.empty() ? TrackFailure::TempFileWrite : TrackFailure::None;
}

// Ends a track as done or failed: deletes its temporary file, so that what
// hears of the track's end finds it gone, then reports it.
void RipRun::EndTrack(int track) {
  if (!m_tempFolder.empty()) ::unlink(TempWavPath(track).c_str());
  const bool failed = GetTrackStatus(track).reason != TrackFailure::None;
  UpdateStatus(track, [failed](TrackStatus& status) { status.state = failed ? TrackState::Failed : TrackState::Done; });
  ReportProgress(failed ? PROGRESS_TRACK_FAILED : PROGRESS_TRACK_DONE, track);
}

// Reads one track and hands it to the encoders, or reports how it ended
// when there is nothing to encode; a data track is skipped.
void RipRun::ReadAndQueue(ReadingLane& lane, int track, EncodeQueue& queue) {
  if (!m_drive.IsAudioTrack(track)) {
    UpdateStatus(track, [](TrackStatus& status) { status.state = TrackState::Skipped; });
    ReportProgress(PROGRESS_TRACK_SKIPPED, track);
    return;
  }
  TrackFailure failure = FailureBeforeReading(track);
  if (failure == TrackFailure::None && !queue.WaitForRoom()) failure = TrackFailure::Stopped;
  UpdateStatus(track, [](TrackStatus& status) { status.state = TrackState::Ripping; });
  ReadResult read{failure};
  if (failure == TrackFailure::None) read = ReadTrack(lane, track);
  if (read.failure != TrackFailure::None) {
    MarkFailed(track, read.failure);
    EndTrack(track);
    return;
  }
  queue.Put({track, TrackSectors(m_drive, track), read.whole ? TrackFailure::None : TrackFailure::UnreadableSectors});
}

// One encoder thread: takes the longest track waiting until there is none.
// Calls of OnTrackDone for different tracks run at once.
void RipRun::EncodeTracks(EncodeQueue& queue) {
  while (const std::optional<EncodeQueue::Entry> entry = queue.TakeLongest()) {
    // Without a slot after a stop, the encoder sees the stop and fails the track at once.
    const ThreadBudget::Slot slot = m_budget ? m_budget->Take(m_stopRequested) : ThreadBudget::Slot();
    ReportTrackEncoding(entry->track, 0);
    CallHook(m_hooks.OnTrackDone, entry->track, 0);
    // After the encoder: its own reason comes first, as when the tracks were
    // encoded on the reading thread.
    if (entry->readFailure != TrackFailure::None) MarkFailed(entry->track, entry->readFailure);
    EndTrack(entry->track);
  }
}

bool RipRun::HasReadingHooks() const {
  return m_hooks.OnTrackFormat || m_hooks.OnTrackStart || m_hooks.OnAudioChunk || m_hooks.OnTrackDataEnd ||
         m_hooks.OnTrackAbandoned;
}

// Every track on this thread's reader, in ReadOrder.
std::vector<RipRun::ReadingLane> RipRun::OneLane() {
  std::vector<ReadingLane> lanes(1);
  lanes[0].reader = std::make_unique<TrackReader>(m_drive, m_settings);
  lanes[0].tracks = ReadOrder(m_drive);
  lanes[0].observers = m_observers;
  return lanes;
}

// A lane per stretch where the device can read several at once and decoding
// is what costs (an image that jumps for free gains nothing: longest first
// keeps the encoders busy), the observers have lanes and no reading hook
// expects one track at a time; else one lane.
std::vector<RipRun::ReadingLane> RipRun::OpenLanes(int jobs) {
  const std::vector<std::vector<int>> stretches = Stretches(m_drive, jobs);
  if (stretches.size() < 2 || m_drive.ReadsAnyOrderAsFast() || HasReadingHooks()) return OneLane();
  std::vector<ReadingLane> others(stretches.size() - 1);
  for (std::size_t i = 0; i < others.size(); ++i) {
    std::unique_ptr<SectorReader> own = m_drive.OpenAnotherBurstReader();
    auto observers = ObserverLanes(m_observers);
    if (!own || !observers) return OneLane();
    others[i].reader = std::make_unique<TrackReader>(m_drive, m_settings, std::move(own));
    others[i].tracks = stretches[i + 1];
    others[i].ownObservers = std::move(*observers);
    for (const auto& observer : others[i].ownObservers) others[i].observers.push_back(observer.get());
  }
  std::vector<ReadingLane> lanes = OneLane();
  lanes[0].tracks = stretches[0];
  std::move(others.begin(), others.end(), std::back_inserter(lanes));
  return lanes;
}

// The first lane on this thread, every other on one of its own; then the
// observers take over what their lanes heard.
void RipRun::ReadLanes(std::vector<ReadingLane>& lanes, EncodeQueue& queue) {
  const auto readLane = [this, &queue](ReadingLane& lane) {
    for (const int track : lane.tracks) ReadAndQueue(lane, track, queue);
    lane.reader.reset();  // its decoder's memory and thread go with it
  };
  std::vector<std::thread> readers;
  for (std::size_t i = 1; i < lanes.size(); ++i) readers.emplace_back(readLane, std::ref(lanes[i]));
  readLane(lanes[0]);
  for (std::thread& reader : readers) reader.join();
  for (std::size_t i = 1; i < lanes.size(); ++i) {
    for (std::size_t o = 0; o < m_observers.size(); ++o) m_observers[o]->JoinLane(*lanes[i].ownObservers[o]);
  }
}

void RipRun::Run(int jobs) {
  EncodeQueue queue(ReadAheadLimit(jobs), m_stopRequested);
  std::vector<std::thread> encoders;
  for (int i = 0; i < jobs; ++i) encoders.emplace_back([this, &queue] { EncodeTracks(queue); });
  std::vector<ReadingLane> lanes = OpenLanes(jobs);
  ReadLanes(lanes, queue);
  queue.EndReading();
  for (std::thread& encoder : encoders) encoder.join();
  // Tracks a stop left waiting were read but never encoded.
  for (const EncodeQueue::Entry& entry : queue.TakeLeftOver()) {
    MarkFailed(entry.track, TrackFailure::Stopped);
    EndTrack(entry.track);
  }
  if (!m_tempFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_tempFolder, ignored);
  }
  ReportProgress(PROGRESS_ALL_DONE, 0);
}

void RipRun::Start(std::vector<TrackFailure> knownFailures, int jobs) {
  if (m_thread.joinable()) return;
  m_knownFailures = std::move(knownFailures);
  BeginRun();
  m_tempFolder = MakePrivateFolder(m_tempFolderBase);
  m_thread = std::thread(&RipRun::Run, this, EncoderCount(jobs, m_drive.GetTrackCount()));
}

void RipRun::Wait() {
  if (m_thread.joinable()) m_thread.join();
}

void RipRun::ReportTrackFailed(int track, TrackFailure reason) { MarkFailed(track, reason); }

void RipRun::ReportTrackFailedAfterRun(int track, TrackFailure reason) {
  UpdateStatus(track, [reason](TrackStatus& status) {
    if (status.state != TrackState::Done) return;
    status.state = TrackState::Failed;
    status.reason = reason;
  });
}

void RipRun::ReportTrackEncoding(int track, int percent) {
  bool changed = false;
  UpdateStatus(track, [percent, &changed](TrackStatus& status) {
    if (HasEnded(status.state)) return;
    changed = status.state != TrackState::Encoding || status.percent != percent;
    status.state = TrackState::Encoding;
    status.percent = percent;
  });
  // What shows the tracks redraws them on a report.
  if (changed) ReportProgress(PROGRESS_POSITION, GetRunPercent());
}

TrackReadReport RipRun::GetTrackReadReport(int track) const {
  const std::lock_guard lock(m_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > m_readReports.size()) return {};
  return m_readReports[static_cast<std::size_t>(track - 1)];
}

int RipRun::GetRunPercent() const {
  const std::lock_guard lock(m_statusLock);
  double done = 0;
  double total = 0;
  for (std::size_t i = 0; i < m_statuses.size(); ++i) {
    const auto weight = static_cast<double>(m_trackSectors[i]);
    total += weight;
    done += weight * TrackShareDone(m_statuses[i]);
  }
  return total > 0 ? static_cast<int>(done * 100 / total) : 0;
}

bool RipRun::TrackHasSilencedSectors(int track) const {
  const std::lock_guard lock(m_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > m_readReports.size()) return false;
  return !m_readReports[static_cast<std::size_t>(track - 1)].silencedSectors.empty();
}

TrackStatus RipRun::GetTrackStatus(int track) const {
  const std::lock_guard lock(m_statusLock);
  if (track < 1 || static_cast<std::size_t>(track) > m_statuses.size()) return {};
  return m_statuses[static_cast<std::size_t>(track - 1)];
}

std::string RipRun::TempWavPath(int track) const { return m_tempFolder + "/track" + std::to_string(track) + ".wav"; }

int AutomaticJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

ReadSettings DefaultReadSettings(const CCdDrive& drive, int storedOffset) {
  if (!drive.GetDriveIdentity()) return {};
  return ReadSettings{ReadMode::Secure, storedOffset, false};
}

std::string TempFolderBase() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}
