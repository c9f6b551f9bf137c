#include "conversion/conversion.h"

#include "conversion/conversion_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/cd_drive.h"
#include "core/disc_text_prefill.h"
#include "core/rip_hooks.h"
#include "encoders/format_setup.h"
#include "images/image_device_layer.h"
#include "platform/cdio_device_layer.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/fake_cd_device_layer.h"
#include "tests/fixtures/modern_tag_reader.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

constexpr std::size_t kSectorFrames = 588;

// Keeps what a run tells its listener.
class RecordingListener final : public ConversionListener {
 public:
  void OnProgress(int kind, int value) override {
    const std::lock_guard lock(m_lock);
    m_reports.emplace_back(kind, value);
  }
  void OnPhase(ConversionPhase) override {}
  void OnFinished(const ConversionReport& report) override {
    const std::lock_guard lock(m_lock);
    m_finished.push_back(report);
  }

  // The tracks reported with this kind, each once, in track order.
  std::vector<int> TracksOf(int kind) const {
    std::vector<int> tracks;
    for (const auto& [reported, value] : m_reports) {
      if (reported == kind) tracks.push_back(value);
    }
    std::sort(tracks.begin(), tracks.end());
    tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());
    return tracks;
  }
  const std::vector<std::pair<int, int>>& Reports() const { return m_reports; }
  const std::vector<ConversionReport>& Finished() const { return m_finished; }

 private:
  mutable std::mutex m_lock;
  std::vector<std::pair<int, int>> m_reports;
  std::vector<ConversionReport> m_finished;
};

// An album image as users hold them: one WAV file and its cue sheet, tracks
// of these lengths in sectors, audio of its own seed. The cue sheet's path.
std::string WriteAlbumImage(const std::filesystem::path& folder, const std::vector<int>& trackSectors, unsigned seed) {
  std::filesystem::create_directories(folder);
  int total = 0;
  std::string cue = "FILE \"album.wav\" WAVE\n";
  for (std::size_t i = 0; i < trackSectors.size(); ++i) {
    char index[128];
    std::snprintf(index, sizeof index, "  TRACK %02zu AUDIO\n    INDEX 01 %02d:%02d:%02d\n", i + 1, total / 75 / 60,
                  total / 75 % 60, total % 75);
    cue += index;
    total += trackSectors[i];
  }
  WriteCdWavFile((folder / "album.wav").string(), MakeTestPcm(static_cast<std::size_t>(total) * kSectorFrames, seed));
  std::ofstream(folder / "album.cue", std::ios::binary) << cue;
  return (folder / "album.cue").string();
}

std::unique_ptr<CCdDrive> OpenImage(const std::string& cue) {
  auto drive = std::make_unique<CCdDrive>();
  drive->UseDeviceLayer(std::make_unique<ImageDeviceLayer>(std::make_unique<CdioDeviceLayer>()));
  int tracks = 0;
  EXPECT_EQ(drive->Open(cue, tracks), CCdDrive::OPENED) << cue;
  return drive;
}

// Every file under a folder by its path within it.
std::map<std::string, Bytes> FilesUnder(const std::filesystem::path& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = ReadFileBytes(entry.path());
  }
  return files;
}

// The bytes with every mention of the folder taken out.
// Without its last line either, the digest of a text that names the folder.
Bytes WithoutFolder(const Bytes& bytes, const std::filesystem::path& folder) {
  std::string text(bytes.begin(), bytes.end());
  if (const std::size_t seal = text.rfind("\n日志校验 (SHA-256): "); seal != std::string::npos) text.erase(seal + 1);
  const std::string name = folder.string();
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) text.erase(at, name.size());
  return Bytes(text.begin(), text.end());
}

// One album of the test: its image opened on a drive of its own, and the
// request that converts it to FLAC.
struct Album {
  Album(const std::filesystem::path& images, const std::string& name, const std::vector<int>& trackSectors,
        unsigned seed)
      : cue(WriteAlbumImage(images / name, trackSectors, seed)), drive(OpenImage(cue)) {
    request.formats = {OutputFormat::Flac};
    request.albumName = name;
    request.jobs = 2;
    request.lookUp = false;
    for (std::size_t track = 1; track <= trackSectors.size(); ++track) {
      request.tracks.push_back({"Track " + std::to_string(track), "Singer"});
    }
  }

  ConversionRequest RequestInto(const std::filesystem::path& save, const std::filesystem::path& temp) const {
    ConversionRequest into = request;
    into.savePath = save.string();
    into.tempFolderBase = temp.string();
    return into;
  }

  std::string cue;
  std::unique_ptr<CCdDrive> drive;
  ConversionRequest request;
};

class ConversionTest : public ::testing::Test {
 protected:
  ScratchFolder m_images;
  ScratchFolder m_temp;  // every run's private folder goes here
  Album m_short{m_images.Path(), "short", {40, 75}, 1};
  Album m_long{m_images.Path(), "long", {150, 13, 90, 60, 75}, 2};
};

// Two runs at once in one process see nothing of each other: their files are
// those of the same runs one after the other, each listener hears its own
// tracks and its one report, and no private folder is left.
TEST_F(ConversionTest, TwoConversionsAtOnceEqualTheSameConversionsInTurn) {
  const ScratchFolder inTurn;
  for (Album* album : {&m_short, &m_long}) {
    RecordingListener listener;
    Conversion conversion(*album->drive, OutputFormats(), album->RequestInto(inTurn.Path(), m_temp.Path()), listener);
    ASSERT_EQ(conversion.Start(), "");
    conversion.Wait();
  }

  const ScratchFolder atOnce;
  RecordingListener shortListener;
  RecordingListener longListener;
  Conversion shortRun(*m_short.drive, OutputFormats(), m_short.RequestInto(atOnce.Path(), m_temp.Path()), shortListener);
  Conversion longRun(*m_long.drive, OutputFormats(), m_long.RequestInto(atOnce.Path(), m_temp.Path()), longListener);
  ASSERT_EQ(shortRun.Start(), "");
  ASSERT_EQ(longRun.Start(), "");
  shortRun.Wait();
  longRun.Wait();

  const std::map<std::string, Bytes> files = FilesUnder(atOnce.Path());
  EXPECT_EQ(files.size(), 2u + 5u + 2u) << "every track and both logs";
  for (const auto& [name, bytes] : FilesUnder(inTurn.Path())) {
    SCOPED_TRACE(name);
    ASSERT_EQ(files.count(name), 1u);
    // A log names the files it wrote, in their save folder.
    const bool isLog = name.ends_with(".log");
    EXPECT_TRUE((isLog ? WithoutFolder(files.at(name), atOnce.Path()) : files.at(name)) ==
                (isLog ? WithoutFolder(bytes, inTurn.Path()) : bytes));
  }
  const struct {
    const RecordingListener& listener;
    std::vector<int> tracks;
    const char* album;
  } heard[] = {{shortListener, {1, 2}, "short"}, {longListener, {1, 2, 3, 4, 5}, "long"}};
  for (const auto& run : heard) {
    SCOPED_TRACE(run.album);
    EXPECT_EQ(run.listener.TracksOf(PROGRESS_TRACK_DONE), run.tracks);
    EXPECT_EQ(run.listener.Reports().back(), std::make_pair(int{PROGRESS_ALL_DONE}, 0));
    ASSERT_EQ(run.listener.Finished().size(), 1u);
    const ConversionReport& report = run.listener.Finished().front();
    ASSERT_EQ(report.tracks.size(), run.tracks.size());
    for (const ConversionReport::Track& track : report.tracks) {
      EXPECT_EQ(track.outcome.state, TrackState::Done);
      EXPECT_EQ(std::filesystem::path(track.files.front()).parent_path(), atOnce.Path() / run.album);
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(m_temp.Path())) << "both private folders are gone";
}

// One run stopped before it read a sector, the other runs on to its end.
TEST_F(ConversionTest, AStopOfOneConversionLeavesTheOtherRunningToTheEnd) {
  const ScratchFolder save;
  RecordingListener stoppedListener;
  RecordingListener goingListener;
  Conversion stopped(*m_long.drive, OutputFormats(), m_long.RequestInto(save.Path(), m_temp.Path()), stoppedListener);
  Conversion going(*m_short.drive, OutputFormats(), m_short.RequestInto(save.Path(), m_temp.Path()), goingListener);
  ASSERT_EQ(going.Start(), "");
  stopped.RequestStop();
  ASSERT_EQ(stopped.Start(), "");
  stopped.Wait();
  going.Wait();

  ASSERT_EQ(stoppedListener.Finished().size(), 1u);
  const ConversionReport& halted = stoppedListener.Finished().front();
  EXPECT_TRUE(halted.stopped);
  EXPECT_EQ(halted.FailedCount(), 5);
  EXPECT_EQ(halted.tracks[0].outcome.reason, TrackFailure::Stopped);
  EXPECT_TRUE(halted.logPath.empty()) << "a stopped run writes no log";

  ASSERT_EQ(goingListener.Finished().size(), 1u);
  const ConversionReport& finished = goingListener.Finished().front();
  EXPECT_FALSE(finished.stopped);
  EXPECT_EQ(finished.FailedCount(), 0);
  EXPECT_EQ(goingListener.TracksOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 2}));
  EXPECT_TRUE(std::filesystem::exists(finished.logPath));
  EXPECT_TRUE(std::filesystem::is_empty(m_temp.Path()));
}

// Several formats from one reading: each track's temporary file goes to
// each format's encoder in turn, the first format's share of the track's
// encoding is its first half, the track is reported once, and the report
// and the log name each format's file.
TEST_F(ConversionTest, EachTrackIsReadOnceAndEncodedIntoEveryFormatInTurn) {
  const ScratchFolder save;
  RecordingListener listener;
  struct Call {
    OutputFormat format;
    int track;
    std::string wav;
    bool wavThere;
    int percentBefore;
  };
  std::mutex lock;
  std::vector<Call> calls;
  const Conversion* running = nullptr;
  const auto prepare = [&](OutputFormat format, const CTrackJob& job, EncodingRun& run) {
    return FormatSetup{[&, format, job](int track, int) {
                         const std::string wav = run.TempWavPath(track);
                         const Call call{format, track, wav, std::filesystem::exists(wav),
                                         running->GetTrackStatus(track).percent};
                         run.ReportTrackEncoding(track, 100);
                         WriteFileBytes(job.GetPath(track), Bytes{'x'});
                         const std::lock_guard guard(lock);
                         calls.push_back(call);
                       },
                       {}};
  };
  ConversionRequest request = m_short.RequestInto(save.Path(), m_temp.Path());
  request.formats = {OutputFormat::Flac, OutputFormat::Ape};
  request.albumTags.mode = TagMode::Id3v1Only;  // the stand-in files take no modern tag
  Conversion conversion(*m_short.drive, PreparedBy(OutputFormats(), prepare), request, listener);
  running = &conversion;
  ASSERT_EQ(conversion.Start(), "");
  conversion.Wait();

  ASSERT_EQ(calls.size(), 4u);
  for (int track = 1; track <= 2; ++track) {
    std::vector<Call> ofTrack;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(ofTrack),
                 [track](const Call& c) { return c.track == track; });
    ASSERT_EQ(ofTrack.size(), 2u);
    EXPECT_EQ(ofTrack[0].format, OutputFormat::Flac);
    EXPECT_EQ(ofTrack[1].format, OutputFormat::Ape);
    EXPECT_EQ(ofTrack[0].wav, ofTrack[1].wav) << "one temporary file for both";
    EXPECT_TRUE(ofTrack[0].wavThere && ofTrack[1].wavThere);
    EXPECT_EQ(ofTrack[0].percentBefore, 0);
    EXPECT_EQ(ofTrack[1].percentBefore, 50);
  }
  const std::pair<int, int> firstDone{PROGRESS_TRACK_DONE, 1};
  EXPECT_EQ(std::count(listener.Reports().begin(), listener.Reports().end(), firstDone), 1);
  ASSERT_EQ(listener.Finished().size(), 1u);
  const ConversionReport& report = listener.Finished().front();
  const std::filesystem::path album = save.Path() / "short";
  const Bytes log = ReadFileBytes(report.logPath);
  const std::string logText(log.begin(), log.end());
  for (int track = 1; track <= 2; ++track) {
    const std::string name = "Track " + std::to_string(track);
    const std::vector<std::string> files = {(album / (name + ".flac")).string(), (album / (name + ".ape")).string()};
    EXPECT_EQ(report.tracks[static_cast<std::size_t>(track - 1)].files, files);
    EXPECT_EQ(report.tracks[static_cast<std::size_t>(track - 1)].outcome.state, TrackState::Done);
    for (const std::string& file : files) {
      EXPECT_NE(logText.find("  文件: " + file + "\n"), std::string::npos) << logText;
    }
  }
}

// A refusal starts nothing: the listener hears nothing, no folder is made.
TEST_F(ConversionTest, ARefusedRequestStartsNothing) {
  const ScratchFolder save;
  RecordingListener listener;
  ConversionRequest request = m_short.RequestInto(save.Path(), m_temp.Path());
  request.formats.clear();
  Conversion conversion(*m_short.drive, OutputFormats(), request, listener);
  EXPECT_EQ(conversion.Start(), "请至少选择一种转换方式。");
  conversion.Wait();
  EXPECT_TRUE(listener.Reports().empty());
  EXPECT_TRUE(listener.Finished().empty());
  EXPECT_TRUE(std::filesystem::is_empty(save.Path()));
}

// A queue converts its albums in turn, each on the drive its factory opens;
// once stopped, it refuses what it has not started.
TEST_F(ConversionTest, AQueueConvertsItsAlbumsInTurnUnderOneStop) {
  const ScratchFolder save;
  RecordingListener listener;
  std::vector<std::string> opened;
  ConversionQueue queue(
      OutputFormats(),
      [&opened](const std::string& device) {
        opened.push_back(device);
        return ConversionQueue::OpenedDrive{OpenImage(device), {}};
      },
      listener);
  queue.Add(m_short.cue, m_short.RequestInto(save.Path(), m_temp.Path()));
  queue.Add(m_long.cue, m_long.RequestInto(save.Path(), m_temp.Path()));
  const std::vector<ConversionQueue::Outcome> outcomes = queue.Run();
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(opened, (std::vector<std::string>{m_short.cue, m_long.cue}));
  EXPECT_EQ(outcomes[0].refusal, "");
  EXPECT_EQ(outcomes[0].report.tracks.size(), 2u);
  EXPECT_EQ(outcomes[1].report.tracks.size(), 5u);
  EXPECT_EQ(outcomes[1].report.FailedCount(), 0);
  EXPECT_EQ(listener.Finished().size(), 2u);

  queue.RequestStop();
  for (const ConversionQueue::Outcome& outcome : queue.Run()) EXPECT_EQ(outcome.refusal, "已停止");
  EXPECT_EQ(opened.size(), 2u) << "nothing more was opened";
}

// Two jobs read an image that decodes in stretches on two readers at once,
// with everything that listens beside the reading on (checksums, peaks, the
// CUETools CRC, loudness): one listener that cannot follow a stretch would
// leave the whole decoding on one thread.
TEST(ConversionStretches, TwoJobsReadTheImageInTwoStretchesWithEveryCheckOn) {
  auto layer = std::make_unique<FakeCdDeviceLayer>();
  const std::shared_ptr<FakeDrive> disc = layer->AddDrive("/dev/fake");
  disc->toc = FakeToc({300, 200, 250, 300});
  disc->readsInStretches = true;
  CCdDrive drive;
  drive.UseDeviceLayer(std::move(layer));
  int tracks = 0;
  ASSERT_EQ(drive.Open("/dev/fake", tracks), CCdDrive::OPENED);

  const ScratchFolder save;
  const ScratchFolder temp;
  ConversionRequest request;
  request.formats = {OutputFormat::Flac};
  request.savePath = save.Path().string();
  request.albumName = "stretches";
  request.tempFolderBase = temp.Path().string();
  request.jobs = 2;
  request.accurateRipUrl = request.ctdbUrl = "http://127.0.0.1:9";
  for (int track = 1; track <= tracks; ++track) request.tracks.push_back({"Track " + std::to_string(track), "Singer"});
  RecordingListener listener;
  Conversion conversion(drive, OutputFormats(), request, listener);
  ASSERT_EQ(conversion.Start(), "");
  conversion.Wait();

  EXPECT_GT(disc->readsByOtherReaders, 0);
  EXPECT_EQ(listener.TracksOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 2, 3, 4}));
}

// A drive whose first track starts `before` sectors into the disc, two
// short tracks after it, opened.
std::unique_ptr<CCdDrive> OpenDriveWithStretch(int before, const std::function<void(FakeDrive&)>& script) {
  auto layer = std::make_unique<FakeCdDeviceLayer>();
  const std::shared_ptr<FakeDrive> fake = layer->AddDrive("/dev/fake");
  fake->toc = FakeToc({before, 40, 30});
  fake->toc.entries.erase(fake->toc.entries.begin());
  fake->identity = DriveIdentity{"FAKE", "DRIVE"};
  script(*fake);
  auto drive = std::make_unique<CCdDrive>();
  drive->UseDeviceLayer(std::move(layer));
  int tracks = 0;
  EXPECT_EQ(drive->Open("/dev/fake", tracks), CCdDrive::OPENED);
  return drive;
}

// Sound before track 1's start, a second or more of it, is kept as a file
// of its own, tagged as track 0 and named in the log; silence, a shorter
// stretch and one the drive refuses are not, and a refusal is told.
TEST_F(ConversionTest, SoundBeforeTrackOneIsKeptAsAFileOfItsOwn) {
  const struct {
    const char* name;
    int before;
    std::function<void(FakeDrive&)> script;
    bool kept;
    bool told;
  } cases[] = {
      {"a second of sound", 75, [](FakeDrive&) {}, true, false},
      {"silence", 150, [](FakeDrive& d) { for (int s = 0; s < 150; ++s) d.silentSectors.insert(s); }, false, false},
      {"less than a second", 74, [](FakeDrive&) {}, false, false},
      {"refused by the drive", 150, [](FakeDrive& d) { for (int s = 0; s < 150; ++s) d.badSectors.insert(s); }, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder save;
    const std::unique_ptr<CCdDrive> drive = OpenDriveWithStretch(c.before, c.script);
    ConversionRequest request = m_short.RequestInto(save.Path(), m_temp.Path());
    request.albumName = "Album";
    request.tracks.resize(2);
    RecordingListener listener;
    Conversion conversion(*drive, OutputFormats(), request, listener);
    ASSERT_EQ(conversion.Start(), "");
    conversion.Wait();
    ASSERT_EQ(listener.Finished().size(), 1u);
    const ConversionReport& report = listener.Finished().front();
    const std::string hidden = (save.Path() / "Album/00 Album (hidden).flac").string();
    EXPECT_EQ(std::filesystem::exists(hidden), c.kept);
    ASSERT_EQ(report.hiddenTrack.has_value(), c.kept);
    EXPECT_EQ(report.hiddenTrackNotice.empty(), !c.told);
    const Bytes log = ReadFileBytes((save.Path() / "Album/Album.log").string());
    EXPECT_EQ(std::string(log.begin(), log.end()).find("隐藏音轨 (音轨1之前)") != std::string::npos, c.kept);
    if (!c.kept) continue;
    EXPECT_EQ(report.hiddenTrack->outcome.state, TrackState::Done);
    EXPECT_EQ(report.FailedCount(), 0);
    const std::string raw = (save.Path() / "hidden.raw").string();
    int status = -1;
    RunCommand("flac -d -s --force-raw-format --endian=little --sign=signed -o " + ShellQuote(raw) + " " +
                   ShellQuote(hidden),
               &status);
    ASSERT_EQ(status, 0);
    Bytes disc(static_cast<std::size_t>(c.before) * CdDevice::kSectorBytes);
    for (std::size_t i = 0; i < disc.size(); ++i) disc[i] = FakeDiscByte(static_cast<std::int64_t>(i));
    EXPECT_TRUE(ReadFileBytes(raw) == disc) << "the disc's sectors before track 1, byte for byte";
    const TagValues tags = ReadModernTags(hidden);
    EXPECT_EQ(TagValue(tags, "track"), "0");
    EXPECT_EQ(TagValue(tags, "title"), "Album (hidden)");
  }
}

// A drive's own codes reach every track's tags and the log, and the gaps and
// indexes its subchannel reports are in the log with their source.
TEST_F(ConversionTest, ADrivesCodesAndIndexesReachTheTagsAndTheLog) {
  const std::unique_ptr<CCdDrive> drive = OpenDriveWithStretch(0, [](FakeDrive& d) {
    d.codes.catalog = "4988006812345";
    d.codes.tracks = {{}, {"", "", "", "JPU900800002", 0}};
    d.reportsSubchannel = true;
    d.indexes = {{{}, {12}}, {20, {}}};
  });
  ScratchFolder save;
  ConversionRequest request = m_short.RequestInto(save.Path(), m_temp.Path());
  request.albumName = "Album";
  request.albumTags = PrefilledAlbumTags(drive->GetDiscMetadata());
  RecordingListener listener;
  Conversion conversion(*drive, OutputFormats(), request, listener);
  ASSERT_EQ(conversion.Start(), "");
  conversion.Wait();
  const std::string album = (save.Path() / "Album").string();
  const TagValues first = ReadModernTags(album + "/Track 1.flac");
  const TagValues second = ReadModernTags(album + "/Track 2.flac");
  EXPECT_EQ(TagValue(first, "barcode"), "4988006812345");
  EXPECT_EQ(TagValue(first, "isrc"), "");
  EXPECT_EQ(TagValue(second, "isrc"), "JPU900800002");
  const Bytes bytes = ReadFileBytes(album + "/Album.log");
  const std::string log(bytes.begin(), bytes.end());
  for (const char* line : {"间隙来源: 子通道\n目录号 (MCN): 4988006812345\n", "  INDEX 02: 00:00.12\n",
                           "  间隙 (INDEX 00): 00:00.20\n  ISRC: JPU900800002\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
  }
}

}  // namespace
