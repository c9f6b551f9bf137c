#include "core/rip_worker.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cd_drive.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

// What the hooks saw, in order, and what OnTrackDone found on disk.
std::vector<std::string> g_events;
std::vector<Bytes> g_doneFiles;
int g_failTrack = 0;

void OnFormat(const WaveFormatEx* format, std::uint64_t size) {
  g_events.push_back("format " + std::to_string(format->nSamplesPerSec) + " " + std::to_string(size));
}
void OnStart(int track) { g_events.push_back("start " + std::to_string(track)); }
void OnChunk(const std::uint8_t*, int size) { g_events.push_back("chunk " + std::to_string(size)); }
void OnDataEnd() { g_events.emplace_back("end"); }
void OnAbandoned(int track) { g_events.push_back("abandoned " + std::to_string(track)); }
void OnDone(int track, int) {
  g_events.push_back("done " + std::to_string(track));
  g_doneFiles.push_back(ReadFileBytes(TempWavPath(track)));
  if (track == g_failTrack) ReportTrackFailed(track, TrackFailure::EncoderFailed);
}

Bytes ExpectedWav(const Bytes& audio) {
  ScratchFolder folder;
  WriteCdWavFile(folder / "expected.wav", audio);
  return ReadFileBytes(folder / "expected.wav");
}

class RipWorkerTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    RipHooks = RipHookSlots{OnFormat, OnStart, OnChunk, OnDataEnd, OnDone, ProgressLog::Record, OnAbandoned};
    g_events.clear();
    g_doneFiles.clear();
    g_failTrack = 0;
  }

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
  Rip();
  ASSERT_EQ(g_doneFiles.size(), 3u);
  for (int track = 1; track <= 3; ++track) {
    EXPECT_EQ(g_doneFiles[track - 1], ExpectedWav(image.TrackAudio(track))) << "track " << track;
  }
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(TempFolderIsEmpty()) << "the private folder and its files are removed";
}

TEST_F(RipWorkerTest, HooksAndReportsComeInOrder) {
  UseFakeDisc({13, 14});
  Rip();
  const std::vector<std::string> expected = {
      "format 44100 30576", "start 1", "chunk 30576", "end", "done 1",
      "format 44100 32928", "start 2", "chunk 30576", "chunk 2352", "end", "done 2"};
  EXPECT_EQ(g_events, expected);
  const std::vector<std::pair<int, int>> reports = {
      {PROGRESS_POSITION, 100}, {PROGRESS_TRACK_DONE, 1}, {PROGRESS_POSITION, 92},
      {PROGRESS_POSITION, 100}, {PROGRESS_TRACK_DONE, 2}, {PROGRESS_ALL_DONE, 0}};
  EXPECT_EQ(ProgressLog::Reports(), reports);
}

TEST_F(RipWorkerTest, UnreadableSectorsBecomeSilenceAndFailTheTrack) {
  auto drive = UseFakeDisc({40, 13});
  drive->badSectors = {15, 16};
  drive->identity = DriveIdentity{"FAKE", "DRIVE"};  // read securely, but it has no secure reader
  Rip();
  ASSERT_EQ(g_doneFiles.size(), 2u);
  const Bytes& file = g_doneFiles[0];
  ASSERT_EQ(file.size(), 46u + 40 * 2352) << "the file keeps the length its header gives";
  for (int sector = 0; sector < 40; ++sector) {
    const bool bad = sector == 15 || sector == 16;
    const std::uint8_t first = file[46 + static_cast<std::size_t>(sector) * 2352 + 7];
    EXPECT_EQ(first, bad ? 0 : FakeSectorByte(sector, 7)) << "sector " << sector;
  }
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED), std::vector<int>{1});
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), std::vector<int>{2});
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "chunk 30576"), 4) << "every chunk reaches the encoder";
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
  CCdDrive::GetInstance().Open("/dev/fake", tracks);
  Rip();
  EXPECT_EQ(g_events.back(), "done 1");
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_SKIPPED), std::vector<int>{2});
  EXPECT_TRUE(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED).empty());
  EXPECT_EQ(GetTrackStatus(2).state, TrackState::Skipped);
}

TEST_F(RipWorkerTest, AnUnwritableTemporaryFolderFailsEveryTrackAndStillEnds) {
  UseFakeDisc({5, 5});
  ::setenv("TMPDIR", (m_temp / "missing").c_str(), 1);
  Rip();
  EXPECT_TRUE(g_events.empty());
  const std::vector<std::pair<int, int>> reports = {
      {PROGRESS_TRACK_FAILED, 1}, {PROGRESS_TRACK_FAILED, 2}, {PROGRESS_ALL_DONE, 0}};
  EXPECT_EQ(ProgressLog::Reports(), reports);
}

TEST_F(RipWorkerTest, WithOnlyProgressSetFilesAreStillWrittenAndRemoved) {
  UseFakeDisc({30, 13});
  RipHooks = RipHookSlots{nullptr, nullptr, nullptr, nullptr, nullptr, ProgressLog::Record, nullptr};
  Rip();
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 2}));
  EXPECT_TRUE(TempFolderIsEmpty());
}

TEST_F(RipWorkerTest, ADiscWithoutTracksEndsAtOnce) {
  UseFakeDisc({});
  Rip();
  EXPECT_EQ(ProgressLog::Reports(), (std::vector<std::pair<int, int>>{{PROGRESS_ALL_DONE, 0}}));
}

// Each read attempt counts: a sector that fails twice reads on the third.
TEST_F(RipWorkerTest, ReadsAreTriedThreeTimesBeforeASectorIsSilenced) {
  auto drive = UseFakeDisc({13});
  drive->flakySectors = {{5, 2}};
  Rip();
  ASSERT_EQ(g_doneFiles.size(), 1u);
  EXPECT_EQ(g_doneFiles[0][46 + 5 * 2352 + 7], FakeSectorByte(5, 7));
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), std::vector<int>{1});
}

// A device that claims a read it did not make leaves silence, never the
// chunk before it.
TEST_F(RipWorkerTest, ABufferIsClearedBeforeEveryRead) {
  auto drive = UseFakeDisc({26});
  for (int sector = 13; sector < 26; ++sector) drive->phantomSectors.insert(sector);
  Rip();
  ASSERT_EQ(g_doneFiles.size(), 1u);
  EXPECT_EQ(g_doneFiles[0][46 + 20 * 2352 + 7], 0);
}

TEST_F(RipWorkerTest, ClearFormatHooksEmptiesEverySlotButProgress) {
  ClearFormatHooks();
  EXPECT_EQ(RipHooks.OnTrackFormat, nullptr);
  EXPECT_EQ(RipHooks.OnTrackStart, nullptr);
  EXPECT_EQ(RipHooks.OnAudioChunk, nullptr);
  EXPECT_EQ(RipHooks.OnTrackDataEnd, nullptr);
  EXPECT_EQ(RipHooks.OnTrackDone, nullptr);
  EXPECT_EQ(RipHooks.OnTrackAbandoned, nullptr);
  EXPECT_EQ(RipHooks.OnProgress, ProgressLog::Record);
}

// The temporary file stops growing in the middle of track 2: no later chunk
// reaches the encoder, which is told to drop the track instead of finishing it.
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
  const std::vector<std::string> track2(g_events.begin() + 5, g_events.end() - 5);
  EXPECT_EQ(track2, (std::vector<std::string>{"format 44100 94080", "start 2", "chunk 30576", "abandoned 2"}));
  EXPECT_EQ(GetTrackStatus(2).reason, TrackFailure::TempFileWrite);
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 3}));
  EXPECT_TRUE(TempFolderIsEmpty());
}

void StopInTrack2(const std::uint8_t*, int size) {
  OnChunk(nullptr, size);
  if (g_events.back() == "chunk 30576" && g_events[g_events.size() - 2] == "start 2") RequestRipStop();
}

// A stop asked for between chunks: the track being read and every later one
// fail as stopped, nothing is finished, the run still ends and cleans up.
TEST_F(RipWorkerTest, AStopEndsTheRunBetweenChunks) {
  auto drive = UseFakeDisc({13, 40, 13});
  RipHooks.OnAudioChunk = StopInTrack2;
  Rip();
  EXPECT_EQ(g_events.back(), "abandoned 2");
  for (int track : {2, 3}) EXPECT_EQ(GetTrackStatus(track).reason, TrackFailure::Stopped) << track;
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED), (std::vector<int>{2, 3}));
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_ALL_DONE).size(), 1u);
  EXPECT_EQ(drive->reads.back().first, 13) << "nothing read after the stop";
  EXPECT_TRUE(TempFolderIsEmpty());
  RipHooks.OnAudioChunk = OnChunk;
  Rip();
  EXPECT_EQ(GetTrackStatus(3).state, TrackState::Done) << "the next run starts afresh";
}

TEST_F(RipWorkerTest, ATrackKnownToFailIsNotRead) {
  auto drive = UseFakeDisc({13, 13});
  StartRip({TrackFailure::NameNotAllowed, TrackFailure::None});
  WaitForRip();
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
  CCdDrive::GetInstance().Open("/dev/fake", tracks);
  Rip();
  EXPECT_EQ(drive->reads, (std::vector<std::pair<int, int>>{{at260Minutes, 13}, {at260Minutes + 13, 7}}));
  ASSERT_EQ(g_doneFiles.size(), 1u);
  EXPECT_EQ(g_doneFiles[0][46 + 7], FakeSectorByte(at260Minutes, 7));
  EXPECT_EQ(GetTrackStatus(3).reason, TrackFailure::TooLong);
  EXPECT_EQ(g_events.back(), "done 2");
}

}  // namespace
