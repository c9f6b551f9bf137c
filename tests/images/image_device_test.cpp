// The image layer and its device read directly: what it refuses and why,
// what it tells the user, and sectors that do not depend on the order they
// are asked for in.
#include "images/image_device_layer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/fake_cd_device_layer.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/images/image_files.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

constexpr std::size_t S = kSectorFrameCount;
constexpr int kSectorBytes = CdDevice::kSectorBytes;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ImageDeviceTest : public ::testing::Test {
 protected:
  ImageDeviceTest() {
    auto drives = std::make_unique<FakeCdDeviceLayer>();
    drives->AddDrive("/dev/fake");
    m_layer = std::make_unique<ImageDeviceLayer>(std::move(drives));
  }

  std::unique_ptr<CdDevice> Open(const std::string& name) { return m_layer->OpenDevice(m_folder / name); }

  Bytes ReadSectors(CdDevice& device, int first, int count) {
    Bytes sectors(static_cast<std::size_t>(count) * kSectorBytes);
    EXPECT_TRUE(device.ReadAudioSectors(first, sectors.data(), count)) << first << "+" << count;
    return sectors;
  }

  ScratchFolder m_folder;
  std::unique_ptr<ImageDeviceLayer> m_layer;
};

TEST_F(ImageDeviceTest, RefusesWhatIsNotACdImageAndSaysWhy) {
  const std::string twoTracks = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n";
  const struct {
    const char* name;
    std::function<void(const ScratchFolder&)> write;
    std::vector<std::string> says;
  } cases[] = {
      {"hi-res rate", [](const ScratchFolder& f) { WriteRawAsFlac(f / "x.flac", MakeTestPcm(4800, 1), 48000, 16, 2); },
       {"x.flac", "48000 Hz"}},
      {"24-bit", [](const ScratchFolder& f) {
         WriteRawAsFlac(f / "x.flac", Bytes(44100 * 6, 1), 44100, 24, 2); }, {"x.flac", "24位"}},
      {"mono", [](const ScratchFolder& f) { WriteRawAsFlac(f / "x.flac", MakeTestPcm(4410, 1), 44100, 16, 1); },
       {"1声道"}},
      {"INDEX past the end of its file",
       [&](const ScratchFolder& f) {
         WriteCdWavFile(f / "a.wav", MakeTestPcm(70 * S, 1));
         WriteText(f / "x.cue", "FILE \"a.wav\" WAVE\n" + twoTracks);
       },
       {"第4行", "INDEX 01", "a.wav"}},
      {"last track starts at the end",
       [&](const ScratchFolder& f) {
         WriteCdWavFile(f / "a.wav", MakeTestPcm(75 * S, 1));
         WriteText(f / "x.cue", "FILE \"a.wav\" WAVE\n" + twoTracks);
       },
       {"音轨2没有音频"}},
      {"sheet over the size limit",
       [&](const ScratchFolder& f) { WriteText(f / "x.cue", "REM " + std::string(1 << 20, 'x') + "\n" + twoTracks); },
       {"x.cue", "太大"}},
      {"missing audio",
       [&](const ScratchFolder& f) { WriteText(f / "x.cue", "FILE \"gone.wav\" WAVE\n" + twoTracks); },
       {"第 1 行", "gone.wav"}},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    c.write(folder);
    const std::string name = std::filesystem::exists(folder / "x.cue") ? folder / "x.cue" : folder / "x.flac";
    EXPECT_EQ(m_layer->OpenDevice(name), nullptr) << c.name;
    for (const std::string& text : c.says) EXPECT_THAT(m_layer->LastOpenError(), HasSubstr(text)) << c.name;
  }
}

TEST_F(ImageDeviceTest, OtherNamesGoToTheWrappedLayer) {
  EXPECT_NE(m_layer->OpenDevice("/dev/fake"), nullptr);
  EXPECT_EQ(m_layer->OpenDevice(m_folder / "absent.cue"), nullptr);
  EXPECT_EQ(m_layer->ListDrives(), std::vector<std::string>{"/dev/fake"});
}

// Audio before track 1's INDEX 01 is no part of track 1: the user hears of
// it, and that a conversion keeps it, only when it is not silence.
TEST_F(ImageDeviceTest, TellsOfAHiddenTrackOnlyWhenItIsNotSilence) {
  for (const bool silent : {true, false}) {
    Bytes pcm = MakeTestPcm(200 * S, 2);
    if (silent) std::fill(pcm.begin(), pcm.begin() + 150 * S * kFrameBytes, 0);
    WriteCdWavFile(m_folder / "a.wav", pcm);
    WriteText(m_folder / "a.cue", "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n");
    const std::unique_ptr<CdDevice> device = Open("a.cue");
    ASSERT_NE(device, nullptr) << m_layer->LastOpenError();
    const std::vector<std::string> notices = device->ReadDiscText({}).notices;
    if (silent) {
      EXPECT_TRUE(notices.empty());
    } else {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_THAT(notices[0], AllOf(HasSubstr("2.0秒"), HasSubstr("隐藏音轨"), HasSubstr("另存为")));
    }
    CdToc toc;
    ASSERT_TRUE(device->ReadToc(toc));
    EXPECT_EQ(toc.entries[0].second, 4);  // 150 sectors in, after the 2-second lead-in
  }
}

// An MP3 header counts the encoder's padding that the decoder drops: the
// image is as long as the audio decoded, and the user hears it is lossy.
TEST_F(ImageDeviceTest, Mp3IsAsLongAsItsDecodedAudio) {
  WriteCdWavFile(m_folder / "a.wav", MakeTestPcm(50 * S, 1));
  int status = -1;
  RunCommand("lame --silent -b 128 " + ShellQuote(m_folder / "a.wav") + " " + ShellQuote(m_folder / "a.mp3"), &status);
  ASSERT_EQ(status, 0);
  const std::unique_ptr<CdDevice> device = Open("a.mp3");
  ASSERT_NE(device, nullptr) << m_layer->LastOpenError();
  CdToc toc;
  ASSERT_TRUE(device->ReadToc(toc));
  ASSERT_EQ(toc.entries.size(), 2u);
  EXPECT_EQ(toc.entries[1].second * 75 + toc.entries[1].frame, 150 + 50);
  const Bytes sectors = ReadSectors(*device, 0, 50);
  EXPECT_THAT(device->ReadDiscText({}).notices, ::testing::ElementsAre(HasSubstr("有损")));
}

// WavPack is lossless unless its own header says hybrid: only then is the
// user told of loss (and the file decoded whole to measure it).
TEST_F(ImageDeviceTest, WavPackIsLossyOnlyWhenItsHeaderSaysHybrid) {
  constexpr std::size_t kFlagsByte = 24;
  constexpr std::uint8_t kHybridFlag = 0x8;
  WriteWithFfmpeg(m_folder / "a.wv", MakeTestPcm(50 * S, 2));
  const std::unique_ptr<CdDevice> lossless = Open("a.wv");
  ASSERT_NE(lossless, nullptr) << m_layer->LastOpenError();
  EXPECT_THAT(lossless->ReadDiscText({}).notices, ::testing::Not(::testing::Contains(HasSubstr("有损"))));

  Bytes hybrid = ReadFileBytes(m_folder / "a.wv");
  hybrid.at(kFlagsByte) |= kHybridFlag;
  WriteFileBytes(m_folder / "b.wv", hybrid);
  const std::unique_ptr<CdDevice> lossy = Open("b.wv");
  ASSERT_NE(lossy, nullptr) << m_layer->LastOpenError();
  EXPECT_THAT(lossy->ReadDiscText({}).notices, ::testing::Contains(HasSubstr("有损")));
}

// A sheet naming one file on every FILE line has it opened and measured
// once: one notice of its loss, not one per line.
TEST_F(ImageDeviceTest, AFileNamedManyTimesIsMeasuredOnce) {
  WriteCdWavFile(m_folder / "a.wav", MakeTestPcm(10 * S, 1));
  int status = -1;
  RunCommand("lame --silent -b 128 " + ShellQuote(m_folder / "a.wav") + " " + ShellQuote(m_folder / "a.mp3"), &status);
  ASSERT_EQ(status, 0);
  std::string sheet;
  for (int track = 1; track <= 20; ++track) {
    const std::string number = (track < 10 ? "0" : "") + std::to_string(track);
    sheet += "FILE \"a.mp3\" WAVE\n  TRACK " + number + " AUDIO\n    INDEX 01 00:00:00\n";
  }
  WriteText(m_folder / "a.cue", sheet);
  const std::unique_ptr<CdDevice> device = Open("a.cue");
  ASSERT_NE(device, nullptr) << m_layer->LastOpenError();
  EXPECT_THAT(device->ReadDiscText({}).notices, ::testing::ElementsAre(HasSubstr("有损")));
}

Bytes ByteSwapped(Bytes pcm) {
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) std::swap(pcm[i], pcm[i + 1]);
  return pcm;
}

// Sectors read backwards, skipped over, or asked for again after a failure
// are the sectors a straight read gives, across a file seam that does not
// fall on a sector boundary. Raw audio (BINARY, MOTOROLA, 16-bit WAV) seeks
// to the sample, so such an image reads any order as fast; any compressed
// file makes the image decode forward.
TEST_F(ImageDeviceTest, SectorsDoNotDependOnTheOrderOfReads) {
  const Bytes first = MakeTestPcm(60 * S + 77, 4);
  const Bytes second = MakeTestPcm(50 * S, 5);
  Bytes disc = first;
  disc.insert(disc.end(), second.begin(), second.end());
  disc.resize(111 * S * kFrameBytes);  // the last sector ends in silence
  const struct {
    const char* name;
    std::function<void(const ScratchFolder&)> write;
    std::string fileLines[2];
    bool anyOrderAsFast;
  } cases[] = {
      {"FLAC then WAV",
       [&](const ScratchFolder& f) {
         WriteFlacFile(f / "1.flac", first);
         WriteCdWavFile(f / "2.wav", second);
       },
       {"FILE \"1.flac\" WAVE\n", "FILE \"2.wav\" WAVE\n"}, false},
      {"BINARY then WAV",
       [&](const ScratchFolder& f) {
         WriteFileBytes(f / "1.bin", first);
         WriteCdWavFile(f / "2.wav", second);
       },
       {"FILE \"1.bin\" BINARY\n", "FILE \"2.wav\" WAVE\n"}, true},
      {"BINARY then MOTOROLA",
       [&](const ScratchFolder& f) {
         WriteFileBytes(f / "1.bin", first);
         WriteFileBytes(f / "2.bin", ByteSwapped(second));
       },
       {"FILE \"1.bin\" BINARY\n", "FILE \"2.bin\" MOTOROLA\n"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    c.write(folder);
    WriteText(folder / "a.cue", c.fileLines[0] + "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" + c.fileLines[1] +
                                    "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
    const std::unique_ptr<CdDevice> straight = m_layer->OpenDevice(folder / "a.cue");
    ASSERT_NE(straight, nullptr) << m_layer->LastOpenError();
    EXPECT_EQ(straight->ReadsAnyOrderAsFast(), c.anyOrderAsFast);
    EXPECT_TRUE(ReadSectors(*straight, 0, 111) == disc) << "read straight";

    const std::unique_ptr<CdDevice> device = m_layer->OpenDevice(folder / "a.cue");
    std::mt19937 random(7);
    for (int read = 0; read < 60; ++read) {
      const int from = static_cast<int>(random() % 111);
      const int count = 1 + static_cast<int>(random() % std::min(13, 111 - from));
      const Bytes got = ReadSectors(*device, from, count);
      const auto at = disc.begin() + static_cast<std::ptrdiff_t>(from) * kSectorBytes;
      EXPECT_TRUE(std::equal(got.begin(), got.end(), at)) << from << "+" << count;
    }
    Bytes beyond(kSectorBytes);
    EXPECT_FALSE(device->ReadAudioSectors(110, beyond.data(), 2));
  }
}

// The sheet's text is read in the encoding detected, or in the one the user
// forces.
TEST_F(ImageDeviceTest, DiscTextFollowsAForcedEncoding) {
  WriteCdWavFile(m_folder / "a.wav", MakeTestPcm(100 * S, 1));
  // "张学友" in GBK.
  WriteText(m_folder / "a.cue",
            "TITLE \"\xD5\xC5\xD1\xA7\xD3\xD1\"\nFILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"\xD5\xC5\"\n"
            "    INDEX 01 00:00:00\n");
  const std::unique_ptr<CdDevice> device = Open("a.cue");
  ASSERT_NE(device, nullptr) << m_layer->LastOpenError();
  const DiscMetadata detected = device->ReadDiscText({});
  EXPECT_EQ(detected.albumTitle, "张学友");
  EXPECT_EQ(detected.tracks.at(0).title, "张");
  const DiscMetadata forced = device->ReadDiscText("BIG5");
  EXPECT_EQ(forced.textEncoding, "BIG5");
  EXPECT_NE(forced.albumTitle, "张学友");
}

}  // namespace
