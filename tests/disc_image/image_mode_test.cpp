// Images written by velbrin-rip --image from an album image whose sheet has
// hidden audio before track 1, pregaps, ISRCs, a catalogue number, a
// pre-emphasised track and a data track, judged from outside: flac and
// metaflac read the FLAC image and its CUESHEET block, ffmpeg decodes it to
// the disc's audio, our reader finds the sheet embedded, and the image
// converted again gives tracks whose decoded PCM is that of a direct rip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "images/embedded_cue_sheet.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/images/image_files.h"
#include "verify/cddb_disc_id.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::size_t S = kSectorFrameCount;
constexpr std::size_t kAudioSectors = 600;  // where the data track's pregap begins
constexpr std::size_t kTracks = 3;

// The source: one WAV file whose last 100 sectors are the data track.
const char* const kSourceSheet =
    "REM GENRE \"Rock\"\n"
    "REM DATE 1991\n"
    "CATALOG 4988006123456\n"
    "PERFORMER \"Beyond\"\n"
    "TITLE \"光辉岁月\"\n"
    "FILE \"source.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n    TITLE \"海阔天空\"\n    PERFORMER \"黄家驹\"\n    ISRC HKA019100001\n"
    "    INDEX 00 00:00:00\n    INDEX 01 00:01:00\n"
    "  TRACK 02 AUDIO\n    TITLE \"AC/DC\"\n    FLAGS PRE\n    ISRC HKA019100002\n    INDEX 01 00:03:00\n"
    "  TRACK 03 AUDIO\n    TITLE \"喜欢你\"\n    INDEX 00 00:04:50\n    INDEX 01 00:06:00\n"
    "  TRACK 04 MODE1/2352\n    INDEX 00 00:08:00\n    INDEX 01 00:08:50\n";

// The same disc's table of contents as the freedb id counts it.
std::string SourceDiscId() {
  DiscToc toc;
  toc.tracks = {{75, true}, {225, true}, {450, true}, {650, false}};
  toc.leadOutSector = 700;
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(CddbDiscId(toc)));
  return text;
}

std::string ExpectedSheet(const std::string& extension) {
  return "\xEF\xBB\xBF"
         "REM GENRE \"Rock\"\r\nREM DATE 1991\r\nREM DISCID " + SourceDiscId() + "\r\n"
         "REM COMMENT \"Velbrin " VELBRIN_VERSION "\"\r\n"
         "CATALOG 4988006123456\r\nPERFORMER \"Beyond\"\r\nTITLE \"光辉岁月\"\r\n"
         "FILE \"光辉岁月" + extension + "\" WAVE\r\n"
         "  TRACK 01 AUDIO\r\n    TITLE \"海阔天空\"\r\n    PERFORMER \"黄家驹\"\r\n    ISRC HKA019100001\r\n"
         "    INDEX 00 00:00:00\r\n    INDEX 01 00:01:00\r\n"
         "  TRACK 02 AUDIO\r\n    TITLE \"AC/DC\"\r\n    PERFORMER \"Beyond\"\r\n    FLAGS PRE\r\n"
         "    ISRC HKA019100002\r\n    INDEX 01 00:03:00\r\n"
         "  TRACK 03 AUDIO\r\n    TITLE \"喜欢你\"\r\n    PERFORMER \"Beyond\"\r\n"
         "    INDEX 00 00:04:50\r\n    INDEX 01 00:06:00\r\n"
         "  TRACK 04 MODE1/2352\r\n    INDEX 00 00:08:00\r\n";
}

std::string FileText(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

class ImageModeTest : public ::testing::Test {
 protected:
  struct Run {
    int status = -1;
    std::string err;
  };

  void SetUp() override {
    m_pcm = MakeTestPcm((kAudioSectors + 100) * S, 5);
    WriteCdWavFile(m_source / "source.wav", m_pcm);
    std::ofstream(m_source / "source.cue", std::ios::binary) << kSourceSheet;
    m_pcm.resize(kAudioSectors * S * kFrameBytes);
  }

  // velbrin-rip on the image or sheet into save/<album>, the tracks named t1...
  Run Rip(const std::string& device, const std::string& format, const std::string& album,
          const std::string& extra = {}) {
    std::ofstream(m_work / "tracks.txt") << "t1\nt2\nt3\n";
    Run run;
    RunCommand(std::string(VELBRIN_RIP) + " --device " + ShellQuote(device) + " --format " + format + " --save " +
                   ShellQuote(m_work / "save") + " --album " + ShellQuote(album) + " --no-lookups --no-lookup " +
                   extra + " >/dev/null 2>" + ShellQuote(m_work / "err.txt"),
               &run.status);
    run.err = FileText(m_work / "err.txt");
    return run;
  }

  Run RipImage(const std::string& format) { return Rip(m_source / "source.cue", format, "光辉岁月", "--image"); }

  std::string Saved(const std::string& path) const { return m_work / ("save/" + path); }

  // Each track of the album, from the image at device, decoded: those of a
  // direct rip of the source.
  void ExpectSplitLikeDirectRip(const std::string& device) {
    ASSERT_EQ(Rip(m_source / "source.cue", "flac", "direct", "--tracks " + ShellQuote(m_work / "tracks.txt")).status,
              0);
    const Run split = Rip(device, "flac", "split", "--tracks " + ShellQuote(m_work / "tracks.txt"));
    ASSERT_EQ(split.status, 0) << split.err;
    for (std::size_t t = 1; t <= kTracks; ++t) {
      const std::string name = "/t" + std::to_string(t) + ".flac";
      EXPECT_TRUE(DecodeWithFfmpeg(Saved("split" + name)) == DecodeWithFfmpeg(Saved("direct" + name))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(Saved("split/t4.flac")));
  }

  ScratchFolder m_source;
  ScratchFolder m_work;
  Bytes m_pcm;  // the disc's audio up to the data track: the image's
};

TEST_F(ImageModeTest, FlacImageHoldsTheDiscAndItsSheet) {
  const Run run = RipImage("flac");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string image = Saved("光辉岁月/光辉岁月.flac");
  const std::string sheet = FileText(Saved("光辉岁月/光辉岁月.cue"));
  EXPECT_EQ(sheet, ExpectedSheet(".flac"));

  int status = -1;
  RunCommand("flac -t -s " + ShellQuote(image) + " 2>&1", &status);
  EXPECT_EQ(status, 0);
  const std::string block = RunCommand("metaflac --export-cuesheet-to=- " + ShellQuote(image), &status);
  EXPECT_EQ(status, 0);
  for (const char* line : {"CATALOG 4988006123456", "ISRC HKA019100002", "FLAGS PRE", "INDEX 00 00:04:50",
                           "INDEX 01 00:06:00", "TRACK 03 AUDIO"}) {
    EXPECT_THAT(block, HasSubstr(line));
  }
  EXPECT_THAT(block, Not(HasSubstr("TRACK 04")));
  const EmbeddedCueSheet embedded = ReadEmbeddedCueSheet(image);
  EXPECT_EQ(embedded.kind, EmbeddedCueSheet::Kind::Text);
  EXPECT_EQ(embedded.text, sheet.substr(3));
  EXPECT_TRUE(DecodeWithFfmpeg(image) == m_pcm);
  EXPECT_THAT(FileText(Saved("光辉岁月/光辉岁月.log")), HasSubstr("Output: disc image, CUE: "));
}

TEST_F(ImageModeTest, FlacImageSplitsIntoTheDirectRipsTracks) {
  ASSERT_EQ(RipImage("flac").status, 0);
  ExpectSplitLikeDirectRip(Saved("光辉岁月/光辉岁月.cue"));
}

// Without its .cue, by the sheet embedded in it.
TEST_F(ImageModeTest, ApeImageAloneSplitsIntoTheDirectRipsTracks) {
  const Run run = RipImage("ape");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string alone = m_source / "alone.ape";
  std::filesystem::copy_file(Saved("光辉岁月/光辉岁月.ape"), alone);
  const std::string sheet = FileText(Saved("光辉岁月/光辉岁月.cue"));
  EXPECT_EQ(sheet, ExpectedSheet(".ape"));
  EXPECT_EQ(ReadEmbeddedCueSheet(alone).text, sheet.substr(3));
  EXPECT_TRUE(DecodeWithFfmpeg(alone) == m_pcm);
  ExpectSplitLikeDirectRip(alone);
}

// A WAV image is the audio after a canonical header and nothing else: its
// sheet lives only beside it.
TEST_F(ImageModeTest, WavImageIsTheBareDiscAndSplitsIntoTheDirectRipsTracks) {
  const Run run = RipImage("wav");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string image = Saved("光辉岁月/光辉岁月.wav");
  EXPECT_EQ(FileText(Saved("光辉岁月/光辉岁月.cue")), ExpectedSheet(".wav"));
  // RIFF, a 16-byte format chunk of 16-bit stereo 44.1 kHz PCM, the data chunk.
  Bytes expected;
  const auto add = [&expected](const std::string& text) { expected.insert(expected.end(), text.begin(), text.end()); };
  const auto addLe = [&expected](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) expected.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  add("RIFF");
  addLe(36 + m_pcm.size(), 4);
  add("WAVEfmt ");
  for (const auto& [value, bytes] : {std::pair{16, 4}, {1, 2}, {2, 2}, {44100, 4}, {176400, 4}, {4, 2}, {16, 2}}) {
    addLe(static_cast<std::uint64_t>(value), bytes);
  }
  add("data");
  addLe(m_pcm.size(), 4);
  expected.insert(expected.end(), m_pcm.begin(), m_pcm.end());
  EXPECT_TRUE(ReadFileBytes(image) == expected) << "a 44-byte header, the disc's audio, nothing after it";
  int status = -1;
  const std::string probed = RunCommand("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels,"
                                        "duration_ts -of csv=p=0 " + ShellQuote(image), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(probed, "pcm_s16le,44100,2," + std::to_string(kAudioSectors * S) + "\n");
  EXPECT_TRUE(DecodeWithFfmpeg(image) == m_pcm);
  ExpectSplitLikeDirectRip(Saved("光辉岁月/光辉岁月.cue"));
}

// Its audio is de-emphasised in the image, so the sheet no longer flags it.
TEST_F(ImageModeTest, ADeEmphasisedTrackLosesItsPreFlag) {
  const Run run = Rip(m_source / "source.cue", "flac", "光辉岁月", "--image --de-emphasis");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected = ExpectedSheet(".flac");
  expected.erase(expected.find("    FLAGS PRE\r\n"), 15);
  EXPECT_EQ(FileText(Saved("光辉岁月/光辉岁月.cue")), expected);
  const Bytes image = DecodeWithFfmpeg(Saved("光辉岁月/光辉岁月.flac"));
  ASSERT_EQ(image.size(), m_pcm.size());
  EXPECT_TRUE(Stretch(image, 0, 225 * S) == Stretch(m_pcm, 0, 225 * S));
  EXPECT_FALSE(Stretch(image, 225 * S, 450 * S) == Stretch(m_pcm, 225 * S, 450 * S));
  EXPECT_TRUE(Stretch(image, 450 * S, kAudioSectors * S) == Stretch(m_pcm, 450 * S, kAudioSectors * S));
}

// An image is one file of one lossless format.
TEST_F(ImageModeTest, Mp3AndSeveralFormatsAreRefusedAsAnImage) {
  const struct {
    const char* formats;
    const char* reason;
  } cases[] = {
      {"mp3", "MP3 is a lossy format and cannot be written as a disc image"},
      {"flac,ape", "A disc image takes one format only."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formats);
    const Run run = RipImage(c.formats);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.reason));
    EXPECT_FALSE(std::filesystem::exists(Saved("光辉岁月")));
  }
}

}  // namespace
