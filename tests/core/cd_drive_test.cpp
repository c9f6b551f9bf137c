#include "core/cd_drive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "platform/cdio_device_layer.h"
#include "tests/fixtures/current_run.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/fake_cd_device_layer.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

class CdDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto layer = std::make_unique<FakeCdDeviceLayer>();
    m_layer = layer.get();
    TestDrive().UseDeviceLayer(std::move(layer));
  }
  void TearDown() override { TestDrive().UseDeviceLayer(std::make_unique<CdioDeviceLayer>()); }

  FakeCdDeviceLayer* m_layer = nullptr;
  CCdDrive& m_drive = TestDrive();
};

CdTocEntry Msf(int minute, int second, int frame) {
  return {static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(frame), true};
}

TEST_F(CdDriveTest, TrackBoundariesFollowTheTableOfContents) {
  auto disc = m_layer->AddDrive("/dev/sr0");
  disc->toc.entries = {Msf(0, 2, 0), Msf(3, 25, 40), Msf(7, 1, 12)};
  int tracks = -1;
  ASSERT_EQ(m_drive.Open("/dev/sr0", tracks), CCdDrive::OPENED);
  EXPECT_EQ(tracks, 2);
  EXPECT_EQ(m_drive.GetTrackFirstSector(1), 0);
  EXPECT_EQ(m_drive.GetTrackFirstSector(2), 15265);
  EXPECT_EQ(m_drive.GetTrackLastSector(2), 31436);
}

TEST_F(CdDriveTest, TwelveTracksEndOneSectorBeforeTheLeadOut) {
  m_layer->AddDrive("/dev/sr0")->toc = FakeToc(std::vector<int>(12, 1000));
  int tracks = 0;
  m_drive.Open("/dev/sr0", tracks);
  EXPECT_EQ(tracks, 12);
  EXPECT_EQ(m_drive.GetTrackCount(), 12);
  EXPECT_EQ(m_drive.GetTrackFirstSector(1), 0);
  EXPECT_EQ(m_drive.GetTrackLastSector(12), 11999);
}

TEST_F(CdDriveTest, OpenResultsAndTrackCounts) {
  m_layer->AddDrive("/dev/disc")->toc = FakeToc({100, 200});
  m_layer->AddDrive("/dev/empty")->hasMedium = false;
  m_layer->AddDrive("/dev/scratched")->tocReadable = false;
  struct Case {
    const char* device;
    int result;
  } cases[] = {{"/dev/empty", CCdDrive::OPENED}, {"/dev/scratched", CCdDrive::OPENED}, {"/dev/none", CCdDrive::OPEN_FAILED}};
  for (const Case& c : cases) {
    int tracks = -1;
    m_drive.Open("/dev/disc", tracks);
    ASSERT_EQ(tracks, 2);
    EXPECT_EQ(m_drive.Open(c.device, tracks), c.result) << c.device;
    EXPECT_EQ(tracks, 0) << c.device;
    EXPECT_EQ(m_drive.GetTrackCount(), 0) << c.device;
  }
}

// An audio track followed by a data track ends where the data track's pregap
// begins, or on a multi-session disc at its own session's lead-out.
TEST_F(CdDriveTest, AnAudioTrackEndsBeforeTheDataThatFollowsIt) {
  const struct {
    const char* name;
    int pregap;
    int session;
    int lastOfTrack2;
  } cases[] = {
      {"data track right after", 0, 1, 20999},
      {"data pregap of 2 s", 150, 1, 20849},
      {"data in the second session", 150, 2, 21000 - 11400 - 1},
  };
  for (const auto& c : cases) {
    auto disc = m_layer->AddDrive("/dev/sr0");
    disc->toc = FakeToc({1000, 20000, 20000});
    disc->toc.entries[2].isAudio = false;
    disc->toc.entries[2].pregapSectors = c.pregap;
    disc->toc.entries[2].session = c.session;
    disc->toc.entries[3].session = c.session;
    int tracks = 0;
    m_drive.Open("/dev/sr0", tracks);
    EXPECT_EQ(m_drive.GetTrackLastSector(1), 999) << c.name << ": an audio track keeps the next one's pregap";
    EXPECT_EQ(m_drive.GetTrackLastSector(2), c.lastOfTrack2) << c.name;
    EXPECT_EQ(m_drive.GetTrackLastSector(3), 40999) << c.name;
  }
}

// A drive's gaps and further indexes come from its Q subchannel where it
// reports one; a frame carrying a code in place of its position at a gap's
// first sector moves the gap's start one sector later. A drive without
// subchannel keeps the table of contents' gaps and says why; an image is
// never asked.
TEST_F(CdDriveTest, GapsAndIndexesComeFromTheSubchannelWhereTheDriveReportsIt) {
  struct Case {
    const char* name;
    bool isDrive;
    bool reportsSubchannel;
    int shift;                   // where track 1 starts: above 0, audio before it
    std::set<int> codeFrames;    // as sectors before the shift
    GapSource source;
    std::vector<int> pregaps;
    std::vector<int> track2Indexes;  // as sectors before the shift
  };
  // Tracks of 400, 300 and 500 sectors; the subchannel puts gaps of 150 and
  // 33 before tracks 2 and 3, and INDEX 02 and 03 into track 2. The table
  // of contents gives track 3 a gap of 7.
  const Case cases[] = {
      {"subchannel", true, true, 0, {}, GapSource::Subchannel, {0, 150, 33}, {520, 600}},
      {"audio before track 1", true, true, 120, {}, GapSource::Subchannel, {120, 150, 33}, {520, 600}},
      {"a code at a gap's start", true, true, 0, {250}, GapSource::Subchannel, {0, 149, 33}, {520, 600}},
      {"a code at a track's start", true, true, 0, {400, 520}, GapSource::Subchannel, {0, 150, 33}, {521, 600}},
      {"no subchannel", true, false, 0, {}, GapSource::SubchannelUnread, {0, 0, 7}, {}},
      {"an image", false, true, 0, {}, GapSource::TableOfContents, {0, 0, 7}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("/dev/") + c.name;
    auto disc = m_layer->AddDrive(name);
    disc->toc = FakeToc({c.shift, 400, 300, 500});
    disc->toc.entries.erase(disc->toc.entries.begin());
    disc->toc.entries[disc->toc.entries.size() - 2].pregapSectors = 7;
    if (c.isDrive) disc->identity = DriveIdentity{"FAKE", "DRIVE"};
    disc->reportsSubchannel = c.reportsSubchannel;
    disc->indexes = {{}, {150, {520 + c.shift, 600 + c.shift}}, {33, {}}};
    for (const int sector : c.codeFrames) disc->codeFrames.insert(sector + c.shift);
    int tracks = 0;
    ASSERT_EQ(m_drive.Open(name, tracks), CCdDrive::OPENED);
    ASSERT_EQ(tracks, 3);
    const CdToc& toc = m_drive.GetToc();
    EXPECT_EQ(toc.gapSource, c.source);
    std::vector<int> track2Indexes;
    for (const int sector : c.track2Indexes) track2Indexes.push_back(sector + c.shift);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(toc.entries[i].pregapSectors, c.pregaps[i]) << "track " << i + 1;
      EXPECT_EQ(toc.entries[i].furtherIndexSectors, i == 1 ? track2Indexes : std::vector<int>{}) << "track " << i + 1;
    }
    if (!c.isDrive) {
      EXPECT_EQ(disc->subchannelReads, 0);
    }
  }
}

TEST_F(CdDriveTest, ReadsGoToTheDeviceAsAsked) {
  auto disc = m_layer->AddDrive("/dev/sr0");
  disc->toc = FakeToc({2000});
  disc->badSectors = {1500};
  int tracks = 0;
  m_drive.Open("/dev/sr0", tracks);
  std::vector<std::uint8_t> buffer(13 * 2352);
  EXPECT_EQ(m_drive.ReadSectors(1000, buffer.data(), 13), 1);
  EXPECT_EQ(buffer[2352 + 5], FakeSectorByte(1001, 5));
  EXPECT_EQ(m_drive.ReadSectors(1495, buffer.data(), 13), 0);
  EXPECT_EQ(disc->reads, (std::vector<std::pair<int, int>>{{1000, 13}, {1495, 13}}));
}

// Real images through libcdio.
class CdioImageTest : public ::testing::Test {
 protected:
  void SetUp() override { TestDrive().UseDeviceLayer(std::make_unique<CdioDeviceLayer>()); }
  CCdDrive& m_drive = TestDrive();
};

TEST_F(CdioImageTest, ReadsAnImageAsTheBinHoldsIt) {
  ScratchFolder folder;
  const DiscImage image(folder.Path().string(), "disc", {{20}, {14, 5}, {13}});
  int tracks = 0;
  ASSERT_EQ(m_drive.Open(image.CuePath(), tracks), CCdDrive::OPENED);
  ASSERT_EQ(tracks, 3);
  EXPECT_EQ(m_drive.GetTrackFirstSector(2), 25);  // after its 5-sector pregap
  EXPECT_EQ(m_drive.GetTrackLastSector(1), 24);   // the pregap rips with track 1
  EXPECT_EQ(m_drive.GetTrackLastSector(3), 51);
  Bytes sectors(14 * 2352);
  ASSERT_EQ(m_drive.ReadSectors(25, sectors.data(), 14), 1);
  const Bytes track = image.TrackAudio(2);
  EXPECT_EQ(sectors, Bytes(track.begin(), track.begin() + 14 * 2352));
  EXPECT_EQ(m_drive.ReadSectors(51, sectors.data(), 2), 0) << "a read past the lead-out must fail";
}

// Track 1 starts after its own pregap; the last audio track ends where the
// data track's INDEX 00 begins, so no data is ripped as sound.
TEST_F(CdioImageTest, DataTrackLastAndAPregapOnTrackOne) {
  ScratchFolder folder;
  const DiscImage image(folder.Path().string(), "enhanced", {{20, 10}, {30}, {40, 150, true}});
  int tracks = 0;
  ASSERT_EQ(m_drive.Open(image.CuePath(), tracks), CCdDrive::OPENED);
  ASSERT_EQ(tracks, 3);
  EXPECT_EQ(m_drive.GetTrackFirstSector(1), 10);
  EXPECT_EQ(m_drive.GetTrackLastSector(2), 59);
  EXPECT_FALSE(m_drive.IsAudioTrack(3));
  Bytes sectors(30 * 2352);
  ASSERT_EQ(m_drive.ReadSectors(30, sectors.data(), 30), 1);
  EXPECT_EQ(sectors, image.TrackAudio(2));
}

// libcdio looks for a .toc's data file from the current folder; the image
// must open from anywhere.
TEST_F(CdioImageTest, TocImagesOpenFromAnotherFolder) {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  const DiscImage image(folder.Path().string(), "disc", {{20}, {14}});
  std::ofstream(folder / "disc.toc") << "CD_DA\n\n// two tracks\nTRACK AUDIO\nFILE \"disc.bin\" 00:00:00 00:00:20\n"
                                     << "TRACK AUDIO\nFILE \"disc.bin\" 00:00:20 00:00:14\n";
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.Path());
  int tracks = 0;
  const int opened = m_drive.Open(folder / "disc.toc", tracks);
  std::filesystem::current_path(here);
  ASSERT_EQ(opened, CCdDrive::OPENED);
  ASSERT_EQ(tracks, 2);
  Bytes sectors(14 * 2352);
  ASSERT_EQ(m_drive.ReadSectors(20, sectors.data(), 14), 1);
  EXPECT_EQ(sectors, image.TrackAudio(2));
}

// Opening must never block: a FIFO, a folder or a socket is no image.
TEST_F(CdioImageTest, NonRegularFilesAreRefused) {
  ScratchFolder folder;
  ASSERT_EQ(::mkfifo((folder / "fifo.cue").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((folder / "disc.bin").c_str(), 0600), 0);
  std::ofstream(folder / "disc.cue") << "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  for (const std::string name : {"fifo.cue", "disc.cue", ""}) {
    int tracks = -1;
    EXPECT_EQ(m_drive.Open(folder / name, tracks), CCdDrive::OPEN_FAILED) << name;
  }
}

TEST_F(CdioImageTest, CorpusImages) {
  const std::string images = std::string(VELBRIN_SHARED_DIR) + "/corpus/images/libcdio/";
  struct Case {
    const char* file;
    int tracks;
    bool firstIsAudio;
    int firstSector;
  } cases[] = {{"cdda.cue", 1, true, 0},
               {"cdda_4_5.cue", 2, true, 0},  // tracks 4 and 5 on the disc
               {"p1.cue", 2, true, 75},       // after track 1's INDEX 00 pregap
               {"p1.nrg", 2, true, 150},
               {"isofs-m1.cue", 1, false, 0}};
  for (const Case& c : cases) {
    int tracks = 0;
    ASSERT_EQ(m_drive.Open(images + c.file, tracks), CCdDrive::OPENED) << images << c.file;
    EXPECT_EQ(tracks, c.tracks) << c.file;
    EXPECT_EQ(m_drive.IsAudioTrack(1), c.firstIsAudio) << c.file;
    EXPECT_EQ(m_drive.GetTrackFirstSector(1), c.firstSector) << c.file;
  }
}

// libcdio claims reads of the sectors an NRG image does not hold (p1.nrg
// keeps 150 sectors of track 1 and 2 of track 2); they must fail.
TEST_F(CdioImageTest, ReadsOfSectorsAnNrgImageDoesNotHoldFail) {
  int tracks = 0;
  ASSERT_EQ(m_drive.Open(std::string(VELBRIN_SHARED_DIR) + "/corpus/images/libcdio/p1.nrg", tracks), CCdDrive::OPENED);
  Bytes sectors(13 * 2352);
  EXPECT_EQ(m_drive.ReadSectors(150, sectors.data(), 13), 1);
  EXPECT_EQ(m_drive.ReadSectors(140, sectors.data(), 13), 0) << "before track 1";
  EXPECT_EQ(m_drive.ReadSectors(295, sectors.data(), 13), 0) << "past the lead-out";
}

}  // namespace
