#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "images/cd_text_device.h"
#include "platform/cdio_device_layer.h"
#include "platform/code_page.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/fake_cd_device_layer.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

// Puts CD-Text lines, in GBK, into the image's cue sheet after each line
// that starts with `after`.
void AddTextToCue(const std::string& cuePath, const std::vector<std::string>& utf8Lines) {
  std::ifstream in(cuePath);
  std::ostringstream sheet;
  std::string line;
  std::size_t next = 0;
  std::getline(in, line);
  sheet << ConvertCodePage(utf8Lines[next++], "UTF-8", "GBK") << "\n" << line << "\n";
  while (std::getline(in, line)) {
    sheet << line << "\n";
    if (line.find("TRACK") != std::string::npos && next < utf8Lines.size()) {
      sheet << "    " << ConvertCodePage(utf8Lines[next++], "UTF-8", "GBK") << "\n";
    }
  }
  std::ofstream(cuePath) << sheet.str();
}

// libcdio reads a BIN/CUE image's text as Latin-1; the bytes go back
// through our decoder and come out as the Chinese the sheet holds.
TEST(CdText, ChineseTextOfALibcdioImageIsDecoded) {
  ScratchFolder folder;
  const DiscImage image(folder.Path().string(), "disc", {{100}, {100}});
  AddTextToCue(image.CuePath(), {"TITLE \"光辉岁月\"", "TITLE \"海阔天空\"", "PERFORMER \"黄家驹\""});
  CdioDeviceLayer layer;
  std::unique_ptr<CdDevice> libcdio = layer.OpenDevice(image.CuePath());
  ASSERT_TRUE(libcdio);
  CdTextDevice device(std::move(libcdio));
  const DiscMetadata metadata = device.ReadDiscText("");
  EXPECT_EQ(metadata.textEncoding, "GB18030");
  EXPECT_EQ(metadata.albumTitle, "光辉岁月");
  ASSERT_EQ(metadata.tracks.size(), 2u);
  EXPECT_EQ(metadata.tracks[0].title, "海阔天空");
  EXPECT_EQ(metadata.tracks[1].performer, "黄家驹");
  EXPECT_EQ(device.ReadDiscText("BIG5").albumTitle, ConvertCodePage(ConvertCodePage("光辉岁月", "UTF-8", "GBK"), "BIG5", "UTF-8"));
}

// The CD-Text of real images (a cdrdao TOC file and a Nero image) as their
// makers wrote it.
TEST(CdText, TheCorpusImagesKeepTheirText) {
  const std::string images = std::string(VELBRIN_SHARED_DIR) + "/corpus/images/libcdio/";
  struct Case {
    const char* image;
    const char* album;
    const char* performer;
  } cases[] = {{"cdtext.toc", "CD Title", "Performer"}, {"p1.nrg", "Join us now we have the software", "Richard Stallman"}};
  for (const Case& c : cases) {
    std::unique_ptr<CdDevice> libcdio = CdioDeviceLayer().OpenDevice(images + c.image);
    ASSERT_TRUE(libcdio) << c.image;
    const DiscMetadata metadata = CdTextDevice(std::move(libcdio)).ReadDiscText("");
    EXPECT_EQ(metadata.albumTitle, c.album) << c.image;
    EXPECT_EQ(metadata.performer, c.performer) << c.image;
    EXPECT_EQ(metadata.textEncoding, "UTF-8") << c.image;
  }
}

TEST(CdText, ADiscWithoutTextHasNone) {
  ScratchFolder folder;
  const DiscImage image(folder.Path().string(), "disc", {{100}});
  CdTextDevice device(CdioDeviceLayer().OpenDevice(image.CuePath()));
  const DiscMetadata metadata = device.ReadDiscText("");
  EXPECT_EQ(metadata.textEncoding, "");
  EXPECT_TRUE(metadata.tracks.empty());
}

// Without CD-Text the drive's own codes (MCN and ISRC, which libcdio reads
// from the subchannel, or here from the image's sheet) are the disc's.
TEST(CdText, TheDrivesCatalogueNumberAndIsrcsFillWhatCdTextLeavesOut) {
  ScratchFolder folder;
  const DiscImage image(folder.Path().string(), "disc", {{100}, {100}});
  const Bytes sheet = ReadFileBytes(image.CuePath());
  std::string text = "CATALOG 4942463511227\n" + std::string(sheet.begin(), sheet.end());
  const std::size_t track2 = text.find("TRACK 02 AUDIO");
  ASSERT_NE(track2, std::string::npos) << text;
  text.insert(text.find('\n', track2) + 1, "  ISRC JPTO09900001\n");
  WriteFileBytes(image.CuePath(), Bytes(text.begin(), text.end()));
  CdTextDevice device(CdioDeviceLayer().OpenDevice(image.CuePath()));
  const DiscMetadata metadata = device.ReadDiscText("");
  EXPECT_EQ(metadata.catalog, "4942463511227");
  ASSERT_EQ(metadata.tracks.size(), 2u);
  EXPECT_EQ(metadata.tracks[0].isrc, "");
  EXPECT_EQ(metadata.tracks[1].isrc, "JPTO09900001");
  EXPECT_EQ(metadata.tracks[1].title, "") << "codes are no text";
}

// The wrapper adds the disc's text and nothing else: a drive keeps its maker
// (which its stored offset and secure reading go by) and its read order.
TEST(CdText, ADriveBehindItIsStillThatDrive) {
  FakeCdDeviceLayer layer;
  const std::shared_ptr<FakeDrive> drive = layer.AddDrive("/dev/sr0");
  drive->identity = DriveIdentity{"PLEXTOR", "PX-716A"};
  drive->readsAnyOrderAsFast = true;
  CdTextDevice device(layer.OpenDevice("/dev/sr0"));
  const std::optional<DriveIdentity> identity = device.Identify();
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->Name(), "PLEXTOR PX-716A");
  EXPECT_TRUE(device.ReadsAnyOrderAsFast());
}

}  // namespace
