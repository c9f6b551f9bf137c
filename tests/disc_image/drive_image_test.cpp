// A drive's disc as one image: the audio before track 1, which no track's
// rip reads, and the tracks, read at the drive's offset, each in its place;
// ffmpeg decodes the image to the disc's own bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/conversion.h"
#include "core/cd_drive.h"
#include "core/rip_run.h"
#include "encoders/format_setup.h"
#include "tests/fixtures/fake_cd_device_layer.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/images/image_files.h"

namespace {

constexpr int kHiddenSectors = 100;
constexpr int kDiscSectors = 400;
constexpr int kOffset = 900;  // samples, past a whole sector

class QuietListener final : public ConversionListener {
 public:
  void OnProgress(int /*kind*/, int /*value*/) override {}
  void OnPhase(ConversionPhase /*phase*/) override {}
  void OnFinished(const ConversionReport& report) override { failed = report.FailedCount(); }

  int failed = -1;
};

// Track 1 starts at sector 100, after audio of the disc's own.
CdToc HiddenAudioToc() {
  CdToc toc = FakeToc({kHiddenSectors, 150, kDiscSectors - kHiddenSectors - 150});
  toc.entries.erase(toc.entries.begin());
  toc.entries.front().pregapSectors = kHiddenSectors;
  return toc;
}

TEST(DriveImage, HiddenAudioAndTracksKeepTheirPlacesAtTheDrivesOffset) {
  ScratchFolder save;
  CCdDrive drive;
  auto layer = std::make_unique<FakeCdDeviceLayer>();
  const std::shared_ptr<FakeDrive> fake = layer->AddDrive("/dev/fake");
  fake->toc = HiddenAudioToc();
  fake->readOffset = kOffset;
  fake->identity = DriveIdentity{"VELBRIN", "FAKE"};
  // Track 2, from sector 250, has an INDEX 02 at sector 300.
  fake->reportsSubchannel = true;
  fake->indexes = {{kHiddenSectors, {}}, {0, {300}}};
  drive.UseDeviceLayer(std::move(layer));
  int tracks = 0;
  ASSERT_EQ(drive.Open("/dev/fake", tracks), CCdDrive::OPENED);
  ASSERT_EQ(tracks, 2);

  ConversionRequest request;
  request.formats = {OutputFormat::Flac};
  request.savePath = save.Path().string();
  request.albumName = "A";
  request.tracks = {{"one", "S"}, {"two", "S"}};
  request.readSettings = {ReadMode::Burst, kOffset, false};
  request.lookUp = false;
  request.lookUpCtdb = false;
  request.imageMode = true;
  request.tempFolderBase = TempFolderBase();
  QuietListener listener;
  Conversion conversion(drive, OutputFormats(), request, listener);
  ASSERT_EQ(conversion.Start(), "");
  conversion.Wait();
  EXPECT_EQ(listener.failed, 0);

  // The drive reads nothing past the disc's end: its last samples at this
  // offset are silence, in the image as in a track.
  const std::int64_t discEnd = std::int64_t{kDiscSectors} * CdDevice::kSectorBytes;
  Bytes expected(static_cast<std::size_t>(discEnd));
  for (std::int64_t at = 0; at < discEnd - kOffset * 4; ++at) expected[static_cast<std::size_t>(at)] = FakeDiscByte(at);
  EXPECT_TRUE(DecodeWithFfmpeg(save / "A/A.flac") == expected);
  EXPECT_FALSE(std::filesystem::exists(save / "A/00 A (hidden).flac")) << "the image holds that audio";
  const Bytes sheet = ReadFileBytes(save / "A/A.cue");
  const std::string text(sheet.begin(), sheet.end());
  EXPECT_NE(text.find("  TRACK 02 AUDIO\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    INDEX 01 00:03:25\r\n    INDEX 02 00:04:00\r\n"), std::string::npos) << text;
}

}  // namespace
