// Reading as the run's settings say: read offsets, test and copy, and
// secure reading through libcdio-paranoia over a BIN/CUE image whose audio
// reads are replaced by jittered or failing ones.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>

#include "core/cd_drive.h"
#include "tests/fixtures/current_run.h"
#include "platform/cdio_device_layer.h"
#include "tests/fixtures/conversion_fixture.h"

namespace {

constexpr int kSectorBytes = CdDevice::kSectorBytes;

// The audio of each track as the rip hands it over.
class AudioCollector : public TrackAudioObserver {
 public:
  void OnTrackStart(int track) override {
    m_track = track;
    m_audio[track].clear();
  }
  void OnAudioChunk(const std::uint8_t* data, std::size_t size) override {
    m_audio[m_track].insert(m_audio[m_track].end(), data, data + size);
  }
  void OnTrackDataEnd() override {}
  void OnTrackAbandoned() override {}

  const Bytes& Of(int track) { return m_audio[track]; }

 private:
  int m_track = 0;
  std::map<int, Bytes> m_audio;
};

// Sectors (counted within the track) where the two differ.
std::vector<int> DifferingSectors(const Bytes& got, const Bytes& expected) {
  std::vector<int> sectors;
  if (got.size() != expected.size()) return {-1};
  for (std::size_t at = 0; at < got.size(); at += kSectorBytes) {
    if (!std::equal(got.begin() + at, got.begin() + at + kSectorBytes, expected.begin() + at)) {
      sectors.push_back(static_cast<int>(at / kSectorBytes));
    }
  }
  return sectors;
}

Bytes Silenced(Bytes audio, std::size_t from, std::size_t to) {
  std::fill(audio.begin() + from, audio.begin() + to, 0);
  return audio;
}

class TrackReaderTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    SetRipObservers({&m_audio});
  }
  void TearDown() override {
    ConversionFixture::TearDown();
    SetRipObservers({});
  }

  void RipWith(ReadSettings settings) {
    SetRipReadSettings(settings);
    Rip();
  }

  AudioCollector m_audio;
};

struct OffsetCase {
  const char* name;
  int offset;
};

class ReadOffsetTest : public TrackReaderTest, public ::testing::WithParamInterface<OffsetCase> {};

// A drive that reads 6 samples late (or early) gives the image shifted;
// read at its offset, every track is the disc's own audio, its samples
// taken from the track beside it where the shift crosses a track's edge,
// and silence only beyond the disc's first and last samples.
TEST_P(ReadOffsetTest, AShiftedImageReadAtItsOffsetIsTheDiscAudio) {
  const int offset = GetParam().offset;
  const DiscImage& image = OpenDiscImage({{13}, {14, 4}, {40}}, offset);
  RipWith({ReadMode::Burst, offset, false});
  const std::size_t shift = static_cast<std::size_t>(std::abs(offset)) * 4;
  for (int track = 1; track <= 3; ++track) {
    Bytes expected = image.TrackAudio(track);
    if (offset < 0 && track == 1) expected = Silenced(expected, 0, shift);
    if (offset > 0 && track == 3) expected = Silenced(expected, expected.size() - shift, expected.size());
    EXPECT_EQ(m_audio.Of(track), expected) << "track " << track;
    EXPECT_EQ(GetTrackStatus(track).state, TrackState::Done);
    EXPECT_EQ(GetTrackReadReport(track).offsetSamples, offset);
  }
}

// The fake drive's offset is large enough to reach across a whole sector.
TEST_P(ReadOffsetTest, AFakeDriveReadAtItsOffsetGivesTheDiscAudio) {
  const int offset = GetParam().offset * 150;
  auto drive = FakeDrives().AddDrive("/dev/fake");
  drive->toc = FakeToc({13, 14});
  drive->readOffset = offset;
  int tracks = 0;
  TestDrive().Open("/dev/fake", tracks);
  RipWith({ReadMode::Burst, offset, false});
  const std::int64_t discEnd = 27 * std::int64_t{kSectorBytes};
  for (int track = 1; track <= 2; ++track) {
    const std::int64_t first = TestDrive().GetTrackFirstSector(track) * std::int64_t{kSectorBytes};
    // Sample i of the disc is the drive's sample i + offset: silence where
    // that lies before the disc's first sample or after its last.
    const std::int64_t readableFirst = std::max(0, -offset) * std::int64_t{4};
    const std::int64_t readableEnd = discEnd - std::max(0, offset) * std::int64_t{4};
    Bytes expected(m_audio.Of(track).size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::int64_t at = first + static_cast<std::int64_t>(i);
      expected[i] = at >= readableFirst && at < readableEnd ? FakeDiscByte(at) : 0;
    }
    EXPECT_EQ(DifferingSectors(m_audio.Of(track), expected), std::vector<int>{}) << "track " << track;
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, ReadOffsetTest,
                         ::testing::Values(OffsetCase{"late", 6}, OffsetCase{"early", -6}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TrackReaderTest, TestAndCopyReadsAgainWhereTheTwoReadsDiffer) {
  auto drive = UseFakeDisc({13, 30});
  drive->unsettledSectors = {{20, 1}, {30, 1}};  // only their first read is wrong
  RipWith({ReadMode::Burst, 0, true});
  for (int track = 1; track <= 2; ++track) {
    EXPECT_EQ(GetTrackStatus(track).state, TrackState::Done) << "track " << track;
  }
  const int first = TestDrive().GetTrackFirstSector(2);
  Bytes expected(30 * kSectorBytes);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = FakeDiscByte(first * std::int64_t{kSectorBytes} + i);
  EXPECT_EQ(m_audio.Of(2), expected);
  const TrackReadReport report = GetTrackReadReport(2);
  EXPECT_EQ(report.reReadSectors, (std::vector<int>{20, 30}));
  EXPECT_TRUE(report.silencedSectors.empty());
  ASSERT_TRUE(report.testCrc.has_value());
  EXPECT_NE(*report.testCrc, crc32(0, expected.data(), static_cast<uInt>(expected.size())))
      << "the test read held the two wrong reads";
  const Bytes& one = m_audio.Of(1);
  EXPECT_EQ(GetTrackReadReport(1).testCrc, crc32(0, one.data(), static_cast<uInt>(one.size())));
}

TEST_F(TrackReaderTest, TestAndCopyFailsATrackWhoseReadsNeverSettle) {
  auto drive = UseFakeDisc({13, 30});
  drive->unsettledSectors = {{25, 1000}};
  RipWith({ReadMode::Burst, 0, true});
  EXPECT_EQ(GetTrackStatus(1).state, TrackState::Done);
  EXPECT_EQ(GetTrackStatus(2).state, TrackState::Failed);
  EXPECT_EQ(GetTrackStatus(2).reason, TrackFailure::UnreadableSectors);
  EXPECT_EQ(GetTrackReadReport(2).silencedSectors, std::vector<int>{25});
  const Bytes& audio = m_audio.Of(2);
  const std::size_t at = (25 - 13) * kSectorBytes;
  EXPECT_TRUE(std::all_of(audio.begin() + at, audio.begin() + at + kSectorBytes, [](auto b) { return b == 0; }));
}

// libcdio's audio read under paranoia, replaced: a read that covers
// failingSector fails; every jitterEvery-th read comes back a few samples
// late, as a drive that loses its place does. Paranoia can only tell where
// the audio belongs from the reads it starts with, so the first ones are
// left in place.
struct ReadTrouble {
  int failingSector = -1;
  int jitterEvery = 0;
  int reads = 0;
};

CdioDeviceLayer::AudioReadSubstitute TroubledReads(std::shared_ptr<ReadTrouble> trouble) {
  return [trouble](const AudioSectorRead& read, int first, std::uint8_t* buffer, int count) {
    if (first <= trouble->failingSector && trouble->failingSector < first + count) return false;
    ++trouble->reads;
    if (trouble->jitterEvery == 0 || trouble->reads % trouble->jitterEvery != 0) return read(first, buffer, count);
    std::vector<std::uint8_t> more(static_cast<std::size_t>(count + 1) * kSectorBytes);
    if (!read(first, more.data(), count + 1)) return read(first, buffer, count);
    constexpr std::size_t kLate = 7 * 4;
    std::copy(more.begin() + kLate, more.begin() + kLate + static_cast<std::ptrdiff_t>(count) * kSectorBytes, buffer);
    return true;
  };
}

class SecureReadTest : public TrackReaderTest {
 protected:
  std::shared_ptr<ReadTrouble> m_trouble = std::make_shared<ReadTrouble>();

  const DiscImage& OpenTroubledImage() {
    TestDrive().UseDeviceLayer(std::make_unique<CdioDeviceLayer>(TroubledReads(m_trouble)));
    return OpenDiscImage({{300}, {400}, {300}});
  }
};

TEST_F(SecureReadTest, ParanoiaPutsJitteredReadsBackInPlace) {
  const DiscImage& image = OpenTroubledImage();
  m_trouble->jitterEvery = 7;
  RipWith({ReadMode::Secure, 0, false});
  EXPECT_GT(m_trouble->reads, 0);
  for (int track = 1; track <= 3; ++track) {
    EXPECT_EQ(DifferingSectors(m_audio.Of(track), image.TrackAudio(track)), std::vector<int>{}) << "track " << track;
    EXPECT_EQ(GetTrackStatus(track).state, TrackState::Done);
    EXPECT_EQ(GetTrackReadReport(track).mode, ReadMode::Secure);
    EXPECT_GT(GetTrackReadReport(track).jitterReports, 0) << "track " << track;
  }
}

TEST_F(SecureReadTest, AStretchParanoiaCannotReadIsSilenceAndFailsItsTrack) {
  const DiscImage& image = OpenTroubledImage();
  const int failing = image.FirstSector(2) + 150;
  m_trouble->failingSector = failing;
  RipWith({ReadMode::Secure, 0, false});
  EXPECT_EQ(GetTrackStatus(1).state, TrackState::Done);
  EXPECT_EQ(GetTrackStatus(3).state, TrackState::Done);
  EXPECT_EQ(GetTrackStatus(2).state, TrackState::Failed);
  EXPECT_EQ(GetTrackStatus(2).reason, TrackFailure::UnreadableSectors);
  const TrackReadReport report = GetTrackReadReport(2);
  ASSERT_FALSE(report.silencedSectors.empty());
  EXPECT_TRUE(std::find(report.silencedSectors.begin(), report.silencedSectors.end(), failing) !=
              report.silencedSectors.end());
  // Silence exactly where the report says, the disc's audio everywhere else.
  Bytes expected = image.TrackAudio(2);
  for (const int sector : report.silencedSectors) {
    const auto at = static_cast<std::size_t>(sector - image.FirstSector(2)) * kSectorBytes;
    expected = Silenced(expected, at, at + kSectorBytes);
  }
  EXPECT_EQ(DifferingSectors(m_audio.Of(2), expected), std::vector<int>{});
  for (const int track : {1, 3}) {
    EXPECT_EQ(DifferingSectors(m_audio.Of(track), image.TrackAudio(track)), std::vector<int>{}) << "track " << track;
  }
}

}  // namespace
