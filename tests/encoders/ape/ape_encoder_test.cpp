#include "encoders/ape_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/rip_worker.h"
#include "encoders/format_setup.h"
#include "platform/loadable_module.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/expected_id3v1.h"
#include "tests/fixtures/progress_log.h"

namespace {

// GBK of "中文" and "歌手": what the tag must hold for these UTF-8 texts.
const std::string kGbkTitle = "\xD6\xD0\xCE\xC4";
const std::string kGbkSinger = "\xB8\xE8\xCA\xD6";

// Track 4's title holds a character beyond 16 bits, which GBK lacks: the tag
// must still find the file the compressor wrote.
std::string TitleOf(int track) { return "中文" + std::to_string(track) + (track == 4 ? "🎵" : ""); }

Bytes Id3v1Tag(int track) {
  return ExpectedId3v1(kGbkTitle + std::to_string(track) + (track == 4 ? "?" : ""), kGbkSinger, kId3v1GenrePop);
}

Bytes Concat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Says where two byte strings part, instead of printing them whole.
::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  if (a == actual.end() && e == expected.end()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size()
                                       << "; they differ from offset " << (a - actual.begin());
}

// A disc image of five short tracks, ripped through the Start logic into
// <save>/Album/<title>.ape.
class ApeEncoderTest : public ConversionFixture {
 protected:
  void UseDisc(std::vector<DiscImage::Track> tracks) {
    const int count = OpenDiscImage(std::move(tracks)).TrackCount();
    m_input = ConversionInput{};
    m_input.apeChecked = true;
    m_input.savePath = m_save.Path().string();
    m_input.albumName = "Album";
    m_input.trackCount = count;
    for (int track = 1; track <= count; ++track) m_input.tracks.push_back({TitleOf(track), "歌手"});
  }

  StartResult ConvertWith(const std::string& module) {
    return RunConversion(m_input, [module](OutputFormat) { return PrepareApeFormat(module); });
  }

  std::string OutputFile(int track) const { return m_save / ("Album/" + TitleOf(track) + ".ape"); }

  std::size_t FilesInAlbum() const {
    std::error_code ignored;
    const auto files = std::filesystem::directory_iterator(m_save.Path() / "Album", ignored);
    return static_cast<std::size_t>(std::distance(begin(files), end(files)));
  }

  ScratchFolder m_save;
  ConversionInput m_input;
};

TEST_F(ApeEncoderTest, AModuleThatCannotServeStopsTheConversionByName) {
  UseDisc({{3}, {3}});
  const struct {
    const char* module;
    const char* missingPiece;
  } cases[] = {
      {"fake_ape_absent.so", "fake_ape_absent.so"},
      {"fake_ape_incompatible.so", "fake_ape_incompatible.so: GetInterfaceCompatibility"},
      {"fake_ape_without_finish.so", "fake_ape_without_finish.so: c_APECompress_Finish"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    const StartResult result = ConvertWith(c.module);
    EXPECT_FALSE(result.started);
    EXPECT_NE(result.message.find(c.missingPiece), std::string::npos) << result.message;
    EXPECT_FALSE(CApeEncoder::GetInstance().IsLibraryLoaded());
    EXPECT_EQ(RipHooks.OnTrackStart, nullptr);
    EXPECT_TRUE(ProgressLog::Reports().empty()) << "nothing was ripped";
  }
  EXPECT_EQ(FilesInAlbum(), 0u);
}

TEST_F(ApeEncoderTest, ChunksReachTheModuleInPiecesOfAtMost1024Bytes) {
  CApeEncoder& encoder = CApeEncoder::GetInstance();
  ASSERT_EQ(encoder.LoadApeLibrary("fake_ape_store.so"), 1);
  encoder.GetJob().Allocate(1);
  encoder.GetJob().SetTrack(1, m_save / "one.ape", "歌手", TitleOf(1));
  const WaveFormatEx format{1, 2, 44100, 176400, 4, 16, 0};
  const Bytes pcm = MakeTestPcm(30576 / 4 + 1024 / 4 + 1, 1);
  const std::uint8_t* at = pcm.data();
  ApeTrackFormat(&format, static_cast<int>(pcm.size()));
  ApeTrackStart(1);
  for (int size : {30576, 1024, 0, 4}) {
    ApeAudioChunk(at, size);
    at += size;
  }
  ApeTrackDataEnd();

  const LoadableModule module("fake_ape_store.so");  // the instance the adapter holds
  const auto pieceSizes = reinterpret_cast<int (*)(const int**)>(module.Symbol("FakeApePieceSizes"));
  ASSERT_NE(pieceSizes, nullptr);
  const int* sizes = nullptr;
  const int count = pieceSizes(&sizes);
  std::vector<int> expected(29, 1024);
  expected.insert(expected.end(), {880, 1024, 4});
  EXPECT_EQ(std::vector<int>(sizes, sizes + count), expected);
  EXPECT_TRUE(SameBytes(ReadFileBytes(m_save / "one.ape"), Concat(pcm, Id3v1Tag(1))));
}

TEST_F(ApeEncoderTest, FailedTracksAreReportedAndTheRestAreComplete) {
  const struct Case {
    const char* module;
    const char* title2;  // replaces track 2's title
    std::vector<int> done;
    std::vector<int> failed;
  } cases[] = {
      {"fake_ape_store.so", nullptr, {1, 2, 3, 4, 5}, {}},
      // No usable output path: only that track fails.
      {"fake_ape_store.so", "a/b", {1, 3, 4, 5}, {2}},
      // A compressor that cannot be had ends the APE work of the conversion.
      {"fake_ape_create_fails_at_3.so", nullptr, {1, 2}, {3, 4, 5}},
      {"fake_ape_start_fails_at_3.so", nullptr, {1, 2}, {3, 4, 5}},
      // One that cannot complete its file fails that track only.
      {"fake_ape_data_fails_at_3.so", nullptr, {1, 2, 4, 5}, {3}},
      {"fake_ape_finish_fails_at_3.so", nullptr, {1, 2, 4, 5}, {3}},
      // Nor does a file that cannot be tagged count as done.
      {"fake_ape_loses_file_at_3.so", nullptr, {1, 2, 4, 5}, {3}},
  };
  UseDisc({{3}, {2, 1}, {14}, {1}, {2}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.module) + (c.title2 != nullptr ? " with an unusable title" : ""));
    std::filesystem::remove_all(m_save.Path() / "Album");
    m_input.tracks[1].title = c.title2 != nullptr ? c.title2 : TitleOf(2);
    ASSERT_TRUE(ConvertWith(c.module).started);
    EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), c.done);
    EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED), c.failed);
    for (int track : c.done) {
      EXPECT_TRUE(SameBytes(ReadFileBytes(OutputFile(track)), Concat(Image().TrackAudio(track), Id3v1Tag(track))))
          << "track " << track;
    }
    EXPECT_EQ(FilesInAlbum(), c.done.size()) << "a failed track leaves no file";
  }
}

// The real module, judged by ffmpeg's own APE decoder with its CRC checks.
TEST_F(ApeEncoderTest, ADiscRipsToApeFilesThatDecodeToItsAudio) {
  UseDisc({{1}, {13, 4}, {14, 2}, {75 * 4 + 7, 30}});
  const StartResult result = RunConversion(m_input, PrepareFormat);
  ASSERT_TRUE(result.started) << result.message;
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(ProgressLog::ValuesOf(PROGRESS_TRACK_FAILED).empty());
  for (int track = 1; track <= 4; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    const std::string file = OutputFile(track);
    const std::string errors = m_temp / "ffmpeg-errors.txt";
    int status = -1;
    const std::string pcm = RunCommand("ffmpeg -nostdin -v error -err_detect crccheck -i " + ShellQuote(file) +
                                           " -f s16le - 2>" + ShellQuote(errors),
                                       &status);
    EXPECT_EQ(status, 0);
    const Bytes complaints = ReadFileBytes(errors);
    EXPECT_TRUE(complaints.empty()) << std::string(complaints.begin(), complaints.end());
    EXPECT_TRUE(SameBytes(Bytes(pcm.begin(), pcm.end()), Image().TrackAudio(track)));
    const Bytes bytes = ReadFileBytes(file);
    ASSERT_GE(bytes.size(), 128u);
    EXPECT_TRUE(SameBytes(Bytes(bytes.end() - 128, bytes.end()), Id3v1Tag(track)));
  }
}

}  // namespace
