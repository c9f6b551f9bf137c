#include "core/cd_drive.h"

#include <gtest/gtest.h>

#include "platform/cdio_device_layer.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/fake_cd_device_layer.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

class CdDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto layer = std::make_unique<FakeCdDeviceLayer>();
    m_layer = layer.get();
    CCdDrive::GetInstance().UseDeviceLayer(std::move(layer));
  }
  void TearDown() override { CCdDrive::GetInstance().UseDeviceLayer(std::make_unique<CdioDeviceLayer>()); }

  FakeCdDeviceLayer* m_layer = nullptr;
  CCdDrive& m_drive = CCdDrive::GetInstance();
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
  void SetUp() override { CCdDrive::GetInstance().UseDeviceLayer(std::make_unique<CdioDeviceLayer>()); }
  CCdDrive& m_drive = CCdDrive::GetInstance();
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

}  // namespace
