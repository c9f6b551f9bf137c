#include "tests/fixtures/current_run.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/cd_drive.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

// What the hooks saw. The reading hooks run on the reading thread, in order;
// OnTrackDone runs on the encoder threads, so everything is kept under one
// lock that also wakes a test waiting for a thread to get somewhere.
std::mutex g_lock;
std::condition_variable g_changed;
std::vector<std::string> g_readEvents;
std::map<int, Bytes> g_doneFiles;           // what OnTrackDone found on disk, by track
std::map<int, TrackStatus> g_statusAtDone;  // the track's record as its encoder began
std::vector<int> g_encoding;                // tracks inside OnTrackDone now
int g_failTrack = 0;
// Set by a test: what OnTrackDone does after recording, outside the lock.
std::function<void(int)> g_encode;

void Record(std::string event) {
  const std::lock_guard lock(g_lock);
  g_readEvents.push_back(std::move(event));
}

void OnFormat(const WaveFormatEx* format, std::uint64_t size) {
  Record("format " + std::to_string(format->nSamplesPerSec) + " " + std::to_string(size));
}
void OnStart(int track) { Record("start " + std::to_string(track)); }
void OnChunk(const std::uint8_t*, int size) { Record("chunk " + std::to_string(size)); }
void OnDataEnd() { Record("end"); }
void OnAbandoned(int track) { Record("abandoned " + std::to_string(track)); }
void OnDone(int track, int) {
  {
    const std::lock_guard lock(g_lock);
    g_doneFiles[track] = ReadFileBytes(TempWavPath(track));
    g_statusAtDone[track] = GetTrackStatus(track);
    g_encoding.push_back(track);
  }
  g_changed.notify_all();
  if (g_encode) g_encode(track);
  if (track == g_failTrack) ReportTrackFailed(track, TrackFailure::EncoderFailed);
  {
    const std::lock_guard lock(g_lock);
    g_encoding.erase(std::find(g_encoding.begin(), g_encoding.end(), track));
  }
  g_changed.notify_all();
}

// Waits until another thread makes ready() true (called under g_lock);
// false after 20 s, so a worker that never gets there fails the test
// instead of hanging it.
bool WaitUntil(const std::function<bool()>& ready) {
  std::unique_lock lock(g_lock);
  return g_changed.wait_for(lock, std::chrono::seconds(20), ready);
}

// Wakes WaitUntil when something it watches changes without a hook: a
// thread other than the test's may call it.
void Notify() {
  { const std::lock_guard lock(g_lock); }
  g_changed.notify_all();
}

bool IsReportedDone(int track) {
  const std::vector<int> done = ProgressLog::ValuesOf(PROGRESS_TRACK_DONE);
  return std::find(done.begin(), done.end(), track) != done.end();
}

void RecordProgress(int kind, int value) {
  ProgressLog::Record(kind, value);
  Notify();
}

Bytes ExpectedWav(const Bytes& audio) {
  ScratchFolder folder;
  WriteCdWavFile(folder / "expected.wav", audio);
  return ReadFileBytes(folder / "expected.wav");
}

// The temporary WAV files of the run, in its private folder.
int TemporaryFileCount() {
  std::error_code error;
  const auto folder = std::filesystem::path(TempWavPath(1)).parent_path();
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder, error),
                                        std::filesystem::directory_iterator()));
}

class RipWorkerTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    RipHooks = RipHookSlots{OnFormat, OnStart, OnChunk, OnDataEnd, OnDone, RecordProgress, OnAbandoned};
    g_readEvents.clear();
    g_doneFiles.clear();
    g_statusAtDone.clear();
    g_encoding.clear();
    g_failTrack = 0;
    g_encode = nullptr;
  }
  void TearDown() override {
    ConversionFixture::TearDown();
    g_encode = nullptr;
  }

  void Rip(int jobs, std::vector<TrackFailure> knownFailures = {}) {
    ProgressLog::Clear();
    EXPECT_EQ(StartRip(std::move(knownFailures), jobs), 1);
    WaitForRip();
  }
  using ConversionFixture::Rip;

  // The test's own scratch folders live there too; only the worker's count.
  bool TempFolderIsEmpty() const {
    for (const auto& entry : std::filesystem::directory_iterator(m_temp.Path())) {
      if (entry.path().filename().string().rfind("velbrin-test-", 0) != 0) return false;
    }
    return true;
  }
};

TEST_F(RipWorkerTest, EachTemporaryFileHoldsHeaderAndTrackAudio) {
  const DiscImage& image = OpenDiscImage({{13}, {14, 4}, {40}});
  Rip(2);
  ASSERT_EQ(g_doneFiles.size(), 3u);
  for (int track = 1; track <= 3; ++track) {
    EXPECT_EQ(g_doneFiles[track], ExpectedWav(image.TrackAudio(track))) << "track " << track;
  }
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE).size(), 3u);
  EXPECT_TRUE(TempFolderIsEmpty()) << "the private folder and its files are removed";
}

TEST_F(RipWorkerTest, ReadingHooksComeInDiscOrder) {
  UseFakeDisc({13, 14});
  Rip(2);
  const std::vector<std::string> expected = {"format 44100 30576", "start 1", "chunk 30576", "end",
                                             "format 44100 32928", "start 2", "chunk 30576", "chunk 2352", "end"};
  EXPECT_EQ(g_readEvents, expected);
  EXPECT_EQ(g_doneFiles.size(), 2u);
}

// A drive reads in disc order; a device that reads any order as fast reads
// the longest tracks first, equals in disc order, so that the last tracks
// left to encode are short ones. The order shows in the reading hooks and
// in the drive's reads, and each temporary file still holds its own track.
TEST_F(RipWorkerTest, TracksAreReadLongestFirstOnlyWhereAnyOrderIsAsFast) {
  const struct {
    bool anyOrderAsFast;
    std::vector<int> sectors;
    std::vector<int> readOrder;
  } cases[] = {
      {false, {13, 40, 5, 26}, {1, 2, 3, 4}},
      {true, {13, 40, 5, 26}, {2, 4, 1, 3}},
      {true, {13, 26, 13, 26, 1}, {2, 4, 1, 3, 5}},
      {true, {5, 13, 26}, {3, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.sectors) + (c.anyOrderAsFast ? " any order as fast" : " a drive"));
    auto drive = UseFakeDisc(c.sectors);
    drive->readsAnyOrderAsFast = c.anyOrderAsFast;
    g_readEvents.clear();
    g_doneFiles.clear();
    Rip(2);

    std::vector<int> started;
    for (const std::string& event : g_readEvents) {
      if (event.rfind("start ", 0) == 0) started.push_back(std::stoi(event.substr(6)));
    }
    EXPECT_EQ(started, c.readOrder);
    const CCdDrive& opened = TestDrive();
    std::vector<int> asked;  // the tracks the drive's reads fall in, one entry per run of reads
    for (const auto& [sector, count] : drive->reads) {
      int track = 1;
      while (opened.GetTrackLastSector(track) < sector) ++track;
      if (asked.empty() || asked.back() != track) asked.push_back(track);
    }
    EXPECT_EQ(asked, c.readOrder) << "the drive is asked in the same order";
    ASSERT_EQ(g_doneFiles.size(), c.sectors.size());
    for (int track = 1; track <= static_cast<int>(c.sectors.size()); ++track) {
      Bytes audio(static_cast<std::size_t>(c.sectors[track - 1]) * CdDevice::kSectorBytes);
      const std::int64_t start = std::int64_t{opened.GetTrackFirstSector(track)} * CdDevice::kSectorBytes;
      for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = FakeDiscByte(start + static_cast<std::int64_t>(i));
      EXPECT_EQ(g_doneFiles[track], ExpectedWav(audio)) << "track " << track;
    }
    EXPECT_EQ(ProgressLog::Reports().back(), std::make_pair(int{PROGRESS_ALL_DONE}, 0));
  }
}

// Whatever thread reports it, each track ends once, with the right kind,
// and PROGRESS_ALL_DONE comes once, after everything else. A track's record
// says Encoding as its encoder begins, and the run ends at 100%.
TEST_F(RipWorkerTest, EveryTrackEndsOnceAndAllDoneComesLast) {
  auto drive = UseFakeDisc({20, 5, 1, 40, 13, 26, 5, 30});
  drive->toc.entries[1].isAudio = false;
  drive->badSectors = {30};  // in track 4
  int tracks = 0;
  TestDrive().Open("/dev/fake", tracks);
  g_failTrack = 6;
  std::vector<TrackFailure> known(8, TrackFailure::None);
  known[6] = TrackFailure::NameNotAllowed;
  Rip(3, known);

  const std::vector<std::pair<int, int>> reports = ProgressLog::Reports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), std::make_pair(int{PROGRESS_ALL_DONE}, 0));
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_ALL_DONE).size(), 1u);
  const std::map<int, int> endOf = {{1, PROGRESS_TRACK_DONE},   {2, PROGRESS_TRACK_SKIPPED},
                                    {3, PROGRESS_TRACK_DONE},   {4, PROGRESS_TRACK_FAILED},
                                    {5, PROGRESS_TRACK_DONE},   {6, PROGRESS_TRACK_FAILED},
                                    {7, PROGRESS_TRACK_FAILED}, {8, PROGRESS_TRACK_DONE}};
  for (const auto& [track, kind] : endOf) {
    const auto ends = std::count_if(reports.begin(), reports.end(), [track = track](const auto& report) {
      return report.first != PROGRESS_POSITION && report.first != PROGRESS_ALL_DONE && report.second == track;
    });
    EXPECT_EQ(ends, 1) << "track " << track;
    EXPECT_NE(std::find(reports.begin(), reports.end(), std::make_pair(kind, track)), reports.end()) << track;
  }
  EXPECT_EQ(GetTrackStatus(4).reason, TrackFailure::UnreadableSectors);
  EXPECT_EQ(GetTrackStatus(6).reason, TrackFailure::EncoderFailed);
  EXPECT_EQ(GetTrackStatus(7).reason, TrackFailure::NameNotAllowed);
  EXPECT_EQ(g_doneFiles.count(7), 0u) << "a track known to fail is not encoded";
  for (const auto& [track, status] : g_statusAtDone) {
    EXPECT_EQ(status.state, TrackState::Encoding) << track;
  }
  for (const int percent : ProgressLog::ValuesOf(PROGRESS_POSITION)) {
    EXPECT_TRUE(percent >= 0 && percent <= 100) << percent;
  }
  EXPECT_EQ(GetRunPercent(), 100);
}

TEST_F(RipWorkerTest, UnreadableSectorsBecomeSilenceAndFailTheTrack) {
  auto drive = UseFakeDisc({40, 13});
  drive->badSectors = {15, 16};
  drive->identity = DriveIdentity{"FAKE", "DRIVE"};  // read securely, but it has no secure reader
  Rip(2);
  ASSERT_EQ(g_doneFiles.size(), 2u);
  const Bytes& file = g_doneFiles[1];
  ASSERT_EQ(file.size(), 46u + 40 * 2352) << "the file keeps the length its header gives";
  for (int sector = 0; sector < 40; ++sector) {
    const bool bad = sector == 15 || sector == 16;
    const std::uint8_t first = file[46 + static_cast<std::size_t>(sector) * 2352 + 7];
    EXPECT_EQ(first, bad ? 0 : FakeSectorByte(sector, 7)) << "sector " << sector;
  }
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED), std::vector<int>{1});
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), std::vector<int>{2});
  EXPECT_EQ(std::count(g_readEvents.begin(), g_readEvents.end(), "chunk 30576"), 4) << "every chunk reaches the encoder";
  // The chunk holding them was read again sector by sector.
  const TrackReadReport report = GetTrackReadReport(1);
  EXPECT_EQ(report.silencedSectors, (std::vector<int>{15, 16}));
  EXPECT_EQ(report.reReadSectors, (std::vector<int>{13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
  EXPECT_EQ(report.mode, ReadMode::Burst) << "a drive without secure reading falls back to a burst, and says so";
  EXPECT_TRUE(GetTrackReadReport(2).silencedSectors.empty());
}

TEST_F(RipWorkerTest, AHookCanFailItsTrack) {
  UseFakeDisc({5, 5, 5});
  g_failTrack = 2;
  Rip();
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 3}));
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED), std::vector<int>{2});
  EXPECT_EQ(GetTrackStatus(2).reason, TrackFailure::EncoderFailed);
}

TEST_F(RipWorkerTest, DataTracksAreSkippedNotRippedAsMusic) {
  auto drive = UseFakeDisc({5, 5});
  drive->toc.entries[1].isAudio = false;
  int tracks = 0;
  TestDrive().Open("/dev/fake", tracks);
  Rip();
  EXPECT_EQ(g_doneFiles.size(), 1u);
  EXPECT_EQ(g_readEvents.back(), "end");
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_SKIPPED), std::vector<int>{2});
  EXPECT_TRUE(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED).empty());
  EXPECT_EQ(GetTrackStatus(2).state, TrackState::Skipped);
}

TEST_F(RipWorkerTest, AnUnwritableTemporaryFolderFailsEveryTrackAndStillEnds) {
  UseFakeDisc({5, 5});
  ::setenv("TMPDIR", (m_temp / "missing").c_str(), 1);
  Rip(2);
  EXPECT_TRUE(g_readEvents.empty());
  const std::vector<std::pair<int, int>> reports = {
      {PROGRESS_TRACK_FAILED, 1}, {PROGRESS_TRACK_FAILED, 2}, {PROGRESS_ALL_DONE, 0}};
  EXPECT_EQ(ProgressLog::Reports(), reports);
}

TEST_F(RipWorkerTest, WithOnlyProgressSetFilesAreStillWrittenAndRemoved) {
  UseFakeDisc({30, 13});
  RipHooks = RipHookSlots{nullptr, nullptr, nullptr, nullptr, nullptr, ProgressLog::Record, nullptr};
  Rip(2);
  const std::vector<int> done = ProgressLog::ValuesOf(PROGRESS_TRACK_DONE);
  EXPECT_EQ(std::set<int>(done.begin(), done.end()), (std::set<int>{1, 2}));
  EXPECT_TRUE(TempFolderIsEmpty());
}

TEST_F(RipWorkerTest, ADiscWithoutTracksEndsAtOnce) {
  UseFakeDisc({});
  Rip(0);
  EXPECT_EQ(ProgressLog::Reports(), (std::vector<std::pair<int, int>>{{PROGRESS_ALL_DONE, 0}}));
}

// Each read attempt counts: a sector that fails twice reads on the third.
TEST_F(RipWorkerTest, ReadsAreTriedThreeTimesBeforeASectorIsSilenced) {
  auto drive = UseFakeDisc({13});
  drive->flakySectors = {{5, 2}};
  Rip();
  ASSERT_EQ(g_doneFiles.size(), 1u);
  EXPECT_EQ(g_doneFiles[1][46 + 5 * 2352 + 7], FakeSectorByte(5, 7));
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), std::vector<int>{1});
}

// A device that claims a read it did not make leaves silence, never the
// chunk before it.
TEST_F(RipWorkerTest, ABufferIsClearedBeforeEveryRead) {
  auto drive = UseFakeDisc({26});
  for (int sector = 13; sector < 26; ++sector) drive->phantomSectors.insert(sector);
  Rip();
  ASSERT_EQ(g_doneFiles.size(), 1u);
  EXPECT_EQ(g_doneFiles[1][46 + 20 * 2352 + 7], 0);
}

// The temporary file stops growing in the middle of track 2: no later chunk
// reaches the encoder, which is told to drop the track instead of finishing
// it. The file-size limit stands for a full temporary folder, which the
// reason tells from a full save folder.
TEST_F(RipWorkerTest, ATemporaryWriteThatFailsMidTrackAbandonsTheTrack) {
  UseFakeDisc({13, 40, 13});
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 46 + 20 * 2352;  // track 2 fails in its second chunk
  ::setrlimit(RLIMIT_FSIZE, &small);
  Rip();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  const std::vector<std::string> track2(g_readEvents.begin() + 4, g_readEvents.end() - 4);
  EXPECT_EQ(track2, (std::vector<std::string>{"format 44100 94080", "start 2", "chunk 30576", "abandoned 2"}));
  EXPECT_EQ(GetTrackStatus(2).reason, TrackFailure::TempFolderFull);
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 3}));
  EXPECT_EQ(g_doneFiles.count(2), 0u);
  EXPECT_TRUE(TempFolderIsEmpty());
}

// Asked for once track 1 is encoded, in the middle of track 2.
void StopInTrack2(const std::uint8_t*, int size) {
  OnChunk(nullptr, size);
  const std::lock_guard lock(g_lock);
  if (g_readEvents.back() == "chunk 30576" && g_readEvents[g_readEvents.size() - 2] == "start 2") RequestRipStop();
}

// A stop asked for between chunks: the track being read and every later one
// fail as stopped, nothing is finished, the run still ends and cleans up.
TEST_F(RipWorkerTest, AStopEndsTheRunBetweenChunks) {
  auto drive = UseFakeDisc({13, 40, 13});
  drive->beforeRead = [](int sector) {
    if (sector == 13) {
      EXPECT_TRUE(WaitUntil([] { return IsReportedDone(1); }));
    }
  };
  RipHooks.OnAudioChunk = StopInTrack2;
  Rip();
  EXPECT_EQ(g_readEvents.back(), "abandoned 2");
  EXPECT_EQ(GetTrackStatus(1).state, TrackState::Done);
  for (int track : {2, 3}) EXPECT_EQ(GetTrackStatus(track).reason, TrackFailure::Stopped) << track;
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED), (std::vector<int>{2, 3}));
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_ALL_DONE).size(), 1u);
  EXPECT_EQ(drive->reads.back().first, 13) << "nothing read after the stop";
  EXPECT_TRUE(TempFolderIsEmpty());
  drive->beforeRead = nullptr;
  RipHooks.OnAudioChunk = OnChunk;
  Rip();
  EXPECT_EQ(GetTrackStatus(3).state, TrackState::Done) << "the next run starts afresh";
}

// A stop while both encoders are busy and the read-ahead is full: the
// encoders see it and give up their tracks, the tracks waiting never reach
// an encoder, nothing more is read, and the run ends once, cleaned up.
TEST_F(RipWorkerTest, AStopReachesTheEncodersAndTheTracksWaiting) {
  auto drive = UseFakeDisc({13, 13, 13, 13, 13, 13, 13});
  g_encode = [](int track) {
    while (!RipStopRequested()) std::this_thread::yield();
    ReportTrackFailed(track, TrackFailure::Stopped);
  };
  ProgressLog::Clear();
  StartRip({}, 2);
  // Tracks 1 and 2 being encoded, 3 to 5 read and waiting: the reader is held.
  EXPECT_TRUE(WaitUntil([] { return g_encoding.size() == 2; }));
  EXPECT_TRUE(WaitUntil([] { return std::count(g_readEvents.begin(), g_readEvents.end(), "end") == 5; }));
  RequestRipStop();
  WaitForRip();

  for (int track = 1; track <= 7; ++track) {
    EXPECT_EQ(GetTrackStatus(track).reason, TrackFailure::Stopped) << track;
  }
  EXPECT_EQ(g_doneFiles.size(), 2u) << "only the tracks taken before the stop were encoded";
  EXPECT_EQ(drive->reads.back().first, 4 * 13) << "track 6 was never read";
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED).size(), 7u);
  EXPECT_EQ(ProgressLog::Reports().back(), std::make_pair(int{PROGRESS_ALL_DONE}, 0));
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_ALL_DONE).size(), 1u);
  EXPECT_TRUE(TempFolderIsEmpty());
}

// Encoders slower than the drive: the reading goes on while they work, up
// to jobs + 1 whole tracks waiting, and no further. Each encoder holds its
// track until every encoder is busy and the reader has filled the
// read-ahead (or read everything),
// counting the temporary files whenever the reader starts a track.
TEST_F(RipWorkerTest, ReadingRunsAheadOfBusyEncodersUpToABound) {
  UseFakeDisc({13, 13, 13, 13, 13, 13, 13, 13, 13, 13});
  constexpr int kJobs = 2;
  static int tracksRead;
  static int tracksTaken;
  static int mostFiles;
  tracksRead = tracksTaken = mostFiles = 0;
  RipHooks.OnTrackStart = [](int track) {
    OnStart(track);
    const std::lock_guard lock(g_lock);
    mostFiles = std::max(mostFiles, TemporaryFileCount());
  };
  RipHooks.OnTrackDataEnd = [] {
    OnDataEnd();
    {
      const std::lock_guard lock(g_lock);
      ++tracksRead;
    }
    Notify();
  };
  g_encode = [](int) {
    {
      const std::lock_guard lock(g_lock);
      ++tracksTaken;
    }
    EXPECT_TRUE(WaitUntil([] {
      return (g_encoding.size() == kJobs && tracksRead - tracksTaken >= kJobs + 1) || tracksRead == 10;
    }));
  };
  Rip(kJobs);
  EXPECT_EQ(g_doneFiles.size(), 10u);
  // Two being encoded, two waiting and one being read, which makes three
  // waiting once it is read.
  EXPECT_EQ(mostFiles, 2 * kJobs + 1);
  EXPECT_TRUE(TempFolderIsEmpty());
}

// A drive slower than the encoder: each track is encoded while the next is
// still being read, so the conversion ends with the reading. The drive
// holds the last read of each track until the track before it is encoded.
TEST_F(RipWorkerTest, EncodingRunsWhileASlowDriveReads) {
  const std::vector<int> sectors = {26, 26, 26, 26};
  auto drive = UseFakeDisc(sectors);
  static int mostFiles;
  mostFiles = 0;
  drive->beforeRead = [](int sector) {
    const int track = sector / 26 + 1;
    if (track == 1 || sector % 26 != 13) return;
    EXPECT_TRUE(WaitUntil([track] { return IsReportedDone(track - 1); }))
        << "track " << track - 1 << " was not encoded while track " << track << " was read";
    const std::lock_guard lock(g_lock);
    mostFiles = std::max(mostFiles, TemporaryFileCount());
  };
  Rip(2);
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(mostFiles, 1) << "nothing waits for an encoder";
}

// A free encoder takes the longest track waiting, not the next on the disc.
TEST_F(RipWorkerTest, AFreeEncoderTakesTheLongestTrackWaiting) {
  UseFakeDisc({13, 5, 40, 26});
  // The one encoder holds track 1 until tracks 2 and 3 wait (jobs + 1 = 2
  // may), and track 3 until track 4 is read.
  static const auto tracksRead = [] { return std::count(g_readEvents.begin(), g_readEvents.end(), "end"); };
  g_encode = [](int track) {
    const long readBefore = track == 1 ? 3 : track == 3 ? 4 : 0;
    if (readBefore != 0) {
      EXPECT_TRUE(WaitUntil([readBefore] { return tracksRead() == readBefore; }));
    }
  };
  Rip(1);
  std::vector<int> order;
  for (const auto& [kind, value] : ProgressLog::Reports()) {
    if (kind == PROGRESS_TRACK_DONE) order.push_back(value);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 2}));
}

TEST_F(RipWorkerTest, ATrackKnownToFailIsNotRead) {
  auto drive = UseFakeDisc({13, 13});
  Rip(2, {TrackFailure::NameNotAllowed, TrackFailure::None});
  EXPECT_EQ(GetTrackStatus(1).reason, TrackFailure::NameNotAllowed);
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED), std::vector<int>{1});
  EXPECT_EQ(drive->reads, (std::vector<std::pair<int, int>>{{13, 13}}));
}

// Sector numbers of a long image pass 8-bit minutes and 32-bit byte counts:
// a track at 260:00 reads its own sectors, and one whose WAV would pass
// 4 GiB fails as too long without a read or a hook.
TEST_F(RipWorkerTest, LongImagesReadTheRightSectorsAndTooLongTracksFail) {
  const int at260Minutes = 260 * 60 * 75 - 150;
  const int past4GiB = static_cast<int>(0xFFFFFFFFll / 2352) + 1;
  auto drive = UseFakeDisc({at260Minutes, 20, past4GiB});
  drive->toc.entries[0].isAudio = false;
  int tracks = 0;
  TestDrive().Open("/dev/fake", tracks);
  Rip(2);
  EXPECT_EQ(drive->reads, (std::vector<std::pair<int, int>>{{at260Minutes, 13}, {at260Minutes + 13, 7}}));
  ASSERT_EQ(g_doneFiles.size(), 1u);
  EXPECT_EQ(g_doneFiles[2][46 + 7], FakeSectorByte(at260Minutes, 7));
  EXPECT_EQ(GetTrackStatus(3).reason, TrackFailure::TooLong);
  EXPECT_EQ(g_readEvents.back(), "end");
}

}  // namespace
