/*
 * Checks the FLAC output byte for byte against the `flac` command-line tool at level 0. The
 * parameterised tests write a WAV into a scratch folder, encode it with EncodeWavToFlac and
 * compare the result with the tool's own file. The conversion tests run a disc image through the
 * whole conversion, then split each file they check into the FLAC stream, compared with the tool,
 * and the last 128 bytes, compared with an expected ID3v1 block. Both `flac` and `ffmpeg` must be
 * installed, since expected bytes are made while the tests run.
 */
#include "encoders/flac_encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "tests/fixtures/current_run.h"
#include "core/start_conversion.h"
#include "encoders/format_setup.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/expected_id3v1.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

struct PcmLayout {
  unsigned channels;
  unsigned bits;
  unsigned rate;
};
constexpr PcmLayout kCdAudio{2, 16, 44100};

// Lowest byte first, as RIFF stores numbers: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00. The
// size must not exceed 4, or the shift would reach the width of the value.
void PutLe(Bytes& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A WAV of another layout than CD audio, with the usual 16-byte format chunk
// and a chunk before it that a reader must skip.
void WriteWavFile(const std::string& path, const PcmLayout& layout, std::size_t frames) {
  // Bytes in one frame over its channels: mono 24-bit gives 1 * 24 / 8 = 3, so 100000 frames make
  // 300000 bytes of data.
  const unsigned blockAlign = layout.channels * layout.bits / 8;
  const auto dataSize = static_cast<std::uint32_t>(frames * blockAlign);
  Bytes file;
  const auto fourcc = [&file](std::string_view id) {
    for (char c : id) file.push_back(static_cast<std::uint8_t>(c));
  };
  fourcc("RIFF");
  // What follows the size field: "WAVE" (4), the LIST chunk (8 of header, 5 of content, 1 of
  // padding), the format chunk (8 + 16) and the data chunk (8 + dataSize). 300000 bytes of data
  // give 300050. Change a chunk and this sum must change with it.
  PutLe(file, 4 + 14 + 8 + 16 + 8 + dataSize, 4);
  fourcc("WAVE");
  fourcc("LIST");
  // The length leaves out the padding byte, so a reader that skips exactly 5 bytes looks for "fmt
  // " one byte too early.
  PutLe(file, 5, 4);
  file.insert(file.end(), {'a', 'b', 'c', 'd', 'e', 0});  // odd size, padded
  fourcc("fmt ");
  PutLe(file, 16, 4);
  PutLe(file, 1, 2);
  PutLe(file, layout.channels, 2);
  PutLe(file, layout.rate, 4);
  PutLe(file, layout.rate * blockAlign, 4);
  PutLe(file, blockAlign, 2);
  PutLe(file, layout.bits, 2);
  fourcc("data");
  PutLe(file, dataSize, 4);
  // The noise comes in 4-byte frames, so the count is rounded up and the surplus cut off: 9599999
  // bytes take 2400000 frames, of which the last byte is dropped.
  const Bytes noise = MakeTestPcm((dataSize + 3) / 4, 5);
  file.insert(file.end(), noise.begin(), noise.begin() + dataSize);
  WriteFileBytes(path, file);
}

// The output must not exist yet, as `flac` does not overwrite a file unless forced to. Status
// starts at -1 so that it counts as a failure until the command reports 0.
Bytes ReferenceFlac(const std::string& wavPath, const std::string& flacPath) {
  int status = -1;
  RunCommand("flac -0 -s " + ShellQuote(wavPath) + " -o " + ShellQuote(flacPath) + " 2>&1", &status);
  EXPECT_EQ(status, 0);
  return ReadFileBytes(flacPath);
}

Bytes ReferenceFlacOfCdAudio(const Bytes& pcm) {
  ScratchFolder folder;
  WriteCdWavFile(folder / "track.wav", pcm);
  return ReferenceFlac(folder / "track.wav", folder / "track.flac");
}

// Error messages are thrown away to keep them out of the samples; a failed decoding shows up as
// bytes that differ from the expected audio.
Bytes DecodeWithFfmpeg(const std::string& path) {
  const std::string out =
      RunCommand("ffmpeg -v error -i " + ShellQuote(path) + " -f s16le -acodec pcm_s16le - 2>/dev/null");
  return Bytes(out.begin(), out.end());
}

Bytes ExpectedTag(std::string_view title, std::string_view artist) {
  return ExpectedId3v1(title, artist, kId3v1GenreOther);
}

// The file must hold at least `tail` bytes, or the iterator would fall before its start; the tests
// assert a size above 128 first.
Bytes Head(const Bytes& file, std::size_t tail) { return Bytes(file.begin(), file.end() - static_cast<long>(tail)); }
Bytes Tail(const Bytes& file, std::size_t tail) { return Bytes(file.end() - static_cast<long>(tail), file.end()); }

struct IdentityCase {
  const char* name;
  PcmLayout layout;
  std::size_t frames;
};

class FlacIdentityTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(FlacIdentityTest, OutputEqualsFlacLevelZero) {
  const IdentityCase& c = GetParam();
  ScratchFolder folder;
  const std::string wav = folder / "in.wav";
  // WriteCdWavFile takes no layout, so a case that differs in any of the three values goes through
  // WriteWavFile.
  if (c.layout.channels == 2 && c.layout.bits == 16 && c.layout.rate == 44100) {
    WriteCdWavFile(wav, MakeTestPcm(c.frames, 3));
  } else {
    WriteWavFile(wav, c.layout, c.frames);
  }
  ASSERT_EQ(EncodeWavToFlac(wav, folder / "ours.flac"), TrackFailure::None);
  const Bytes reference = ReferenceFlac(wav, folder / "reference.flac");
  const Bytes ours = ReadFileBytes(folder / "ours.flac");
  // Reports both sizes on a mismatch, where the comparison below can only say false.
  EXPECT_EQ(ours.size(), reference.size());
  EXPECT_TRUE(ours == reference);
}

// Lengths sit at edges: 1152 frames fill one block exactly, 883153 run one frame past a block
// after twenty seconds, and the 8 kHz pair, 9599999 and 9600000 frames, lies on either side of
// twenty minutes.
INSTANTIATE_TEST_SUITE_P(
    Lengths, FlacIdentityTest,
    ::testing::Values(IdentityCase{"OneSector", kCdAudio, 588}, IdentityCase{"UnderASecond", kCdAudio, 30000},
                      IdentityCase{"OneBlock", kCdAudio, 1152},
                      IdentityCase{"PastASeekPoint", kCdAudio, 441000 * 2 + 1153},
                      IdentityCase{"Mono24Bit", {1, 24, 48000}, 100000},
                      IdentityCase{"Mono8BitJustUnderTwentyMinutes", {1, 8, 8000}, 8000 * 1200 - 1},
                      IdentityCase{"Mono8BitTwentyMinutes", {1, 8, 8000}, 8000 * 1200}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(EncodeWavToFlac, AFailedEncodingLeavesNothingBehind) {
  ScratchFolder folder;
  WriteFileBytes(folder / "text.wav", Bytes(100, 'x'));
  WriteWavFile(folder / "wide.wav", {2, 32, 44100}, 1000);  // 32-bit samples, which we do not read
  WriteCdWavFile(folder / "empty.wav", {});                   // `flac` refuses it too
  // The inputs share one output path, so a file left by one would also fail those after it.
  for (const char* input : {"missing.wav", "text.wav", "wide.wav", "empty.wav"}) {
    EXPECT_EQ(EncodeWavToFlac(folder / input, folder / "out.flac"), TrackFailure::EncoderFailed) << input;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.flac")) << input;
  }
}

// Titles and singers as typed (UTF-8); their GBK bytes as the tag must hold them.
const std::string kTitle1 = "月亮代表我的心";
const std::string kTitle1Gbk = "\xD4\xC2\xC1\xC1\xB4\xFA\xB1\xED\xCE\xD2\xB5\xC4\xD0\xC4";
const std::string kSinger1 = "邓丽君";
const std::string kSinger1Gbk = "\xB5\xCB\xC0\xF6\xBE\xFD";
const std::string kSinger2 = "王菲";
const std::string kSinger2Gbk = "\xCD\xF5\xB7\xC6";

class FlacConversionTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    // Under a second; with a pregap and not a whole number of blocks; longer.
    OpenDiscImage({{40}, {257, 30}, {1000}});
    m_input.formats = {OutputFormat::Flac};
    m_input.savePath = m_save.Path().string();
    m_input.albumName = "专辑";
    // The files as they were before modern tags: `flac -0`'s bytes and the ID3v1 block.
    m_input.albumTags.mode = TagMode::Id3v1Only;
    m_input.trackCount = 3;
    m_input.tracks = {{kTitle1, kSinger1}, {"Track 2", kSinger1}, {"Track 3", ""}};
  }
  // The ASSERT leaves only this helper, so after a failed start the calling test still runs on.
  // Callers read the files at once and rely on the run having ended.
  void Convert() { ASSERT_TRUE(RunConversion(m_input, PrepareFormat).started); }

  // Built from m_input at each call, so it follows a changed title; tracks count from 1.
  std::string OutputOf(int track) const {
    return m_input.savePath + "/专辑/" + m_input.tracks[static_cast<std::size_t>(track - 1)].title + ".flac";
  }

  static std::set<std::string> FileNamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }

  ScratchFolder m_save;
  ConversionInput m_input;
};

TEST_F(FlacConversionTest, EachTrackIsFlacLevelZeroOfItsAudioEndingInItsTag) {
  Convert();
  for (int track = 1; track <= 3; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    const Bytes file = ReadFileBytes(OutputOf(track));
    ASSERT_GT(file.size(), 128u);
    EXPECT_TRUE(Head(file, 128) == ReferenceFlacOfCdAudio(Image().TrackAudio(track)));
    EXPECT_TRUE(DecodeWithFfmpeg(OutputOf(track)) == Image().TrackAudio(track));
  }
  EXPECT_EQ(Tail(ReadFileBytes(OutputOf(1)), 128), ExpectedTag(kTitle1Gbk, kSinger1Gbk));
  EXPECT_EQ(Tail(ReadFileBytes(OutputOf(3)), 128), ExpectedTag("Track 3", ""));
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 1, 2, 2, 3, 3}))
      << "the adapter's report and the worker's";
  EXPECT_TRUE(ProgressLog::TracksOf(PROGRESS_TRACK_FAILED).empty());
}

TEST_F(FlacConversionTest, ASecondConversionReplacesEachFileWithACompleteNewCopy) {
  Convert();
  // The half of another track's file, as an interrupted run would leave it.
  const Bytes part = ReadFileBytes(OutputOf(3));
  // Track 3 is much longer than track 1, so even half its file outweighs the new one, and stale
  // bytes left past the new end would break the comparison.
  WriteFileBytes(OutputOf(1), Bytes(part.begin(), part.begin() + static_cast<long>(part.size() / 2)));
  m_input.tracks[0].singer = kSinger2;
  Convert();
  const Bytes after = ReadFileBytes(OutputOf(1));
  ASSERT_GT(after.size(), 128u);
  EXPECT_TRUE(Head(after, 128) == ReferenceFlacOfCdAudio(Image().TrackAudio(1)));
  EXPECT_EQ(Tail(after, 128), ExpectedTag(kTitle1Gbk, kSinger2Gbk));
  // Still two entries a track after two runs: the log is expected to hold the second run alone.
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

TEST_F(FlacConversionTest, ATrackWithoutAUsableOutputPathFailsAndLeavesNothing) {
  m_input.tracks[1].title = "..";
  Convert();
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_FAILED), std::vector<int>{2});
  EXPECT_EQ(GetTrackStatus(2).reason, TrackFailure::NameNotAllowed);
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 1, 3, 3}));
  // Comparing the whole set of names also catches a partial or temporary file left in the folder.
  EXPECT_EQ(FileNamesIn(m_save / "专辑"), (std::set<std::string>{kTitle1 + ".flac", "Track 3.flac"}));

  m_input.savePath = m_save / "missing";  // Start refuses a folder it cannot write in
  // Called directly because Convert would assert that the run started.
  EXPECT_FALSE(StartConversion(m_input, OutputFormats()).started);
  EXPECT_FALSE(std::filesystem::exists(m_save / "missing"));
}

}  // namespace
