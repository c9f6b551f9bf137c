#include "encoders/ape_encoder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "codecs/wav/wav_header.h"
#include "tests/fixtures/current_run.h"
#include "encoders/format_setup.h"
#include "platform/loadable_module.h"
#include "tests/encoders/file_size_limit.h"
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

// What the stand-in module recorded since it was loaded: the sizes of the
// pieces of audio it was given, or the audio sizes its Starts were told.
std::vector<int> FakeModuleRecord(const char* function) {
  const LoadableModule module("fake_ape_store.so");  // the instance the adapter holds
  const auto record = reinterpret_cast<int (*)(const int**)>(module.Symbol(function));
  EXPECT_NE(record, nullptr) << function;
  if (record == nullptr) return {};
  const int* values = nullptr;
  const int count = record(&values);
  return std::vector<int>(values, values + count);
}

// Whether the module beside the test is loaded in the process now.
bool IsLoaded(const char* module) {
  const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / module;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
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
    m_input.formats = {OutputFormat::Ape};
    m_input.savePath = m_save.Path().string();
    m_input.albumName = "Album";
    // The fake module's bytes are no APE file a modern tag could go into.
    m_input.albumTags.mode = TagMode::Id3v1Only;
    m_input.trackCount = count;
    for (int track = 1; track <= count; ++track) m_input.tracks.push_back({TitleOf(track), "歌手"});
  }

  // Runs body where the run calls a track's hook, while the run's private
  // folder exists: in the rip of a one-sector disc.
  void InsideRip(const std::function<void(RipRun&)>& body) {
    UseFakeDisc({1});
    RipRun& run = NewRip();
    run.Hooks().OnTrackDone = [&body, &run](int, int) { body(run); };
    run.Start();
    run.Wait();
  }

  // A WAV file of CD audio whose data, all of it a hole, holds dataBytes.
  static void WriteSparseCdWav(const std::string& path, std::uint32_t dataBytes) {
    const auto header = BuildWavHeader(kCdAudioFormat, dataBytes);
    WriteFileBytes(path, Bytes(header.begin(), header.end()));
    std::filesystem::resize_file(path, header.size() + std::uint64_t{dataBytes});
  }

  StartResult ConvertWith(const std::string& module) {
    return RunConversion(m_input, [module](OutputFormat, const CTrackJob& job, EncodingRun& run) {
      return PrepareApeFormat(job, run, module);
    });
  }

  std::string OutputFile(int track) const { return m_save / ("Album/" + TitleOf(track) + ".ape"); }

  // Hidden ones included: a file left aside counts.
  static std::size_t FilesIn(const std::filesystem::path& folder) {
    std::error_code ignored;
    const auto files = std::filesystem::directory_iterator(folder, ignored);
    return static_cast<std::size_t>(std::distance(begin(files), end(files)));
  }
  std::size_t FilesInAlbum() const { return FilesIn(m_save.Path() / "Album"); }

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
    EXPECT_FALSE(IsLoaded(c.module)) << "a module that cannot serve is let go";
    EXPECT_TRUE(ProgressLog::Reports().empty()) << "nothing was ripped";
  }
  EXPECT_EQ(FilesInAlbum(), 0u);
}

TEST_F(ApeEncoderTest, AudioReachesTheModuleInPiecesOfAtMost1024Bytes) {
  // More than one block of the WAV file, and no whole number of pieces.
  UseDisc({{30}});
  ASSERT_TRUE(ConvertWith("fake_ape_store.so").started);
  const int bytes = 30 * 2352;
  std::vector<int> expected(bytes / 1024, 1024);
  expected.push_back(bytes % 1024);
  EXPECT_EQ(FakeModuleRecord("FakeApePieceSizes"), expected);
  EXPECT_TRUE(SameBytes(ReadFileBytes(OutputFile(1)), Concat(Image().TrackAudio(1), Id3v1Tag(1))));
}

TEST_F(ApeEncoderTest, ASizeTheModulesIntCannotHoldIsAnnouncedAsUnknown) {
  CTrackJob job;
  job.Allocate(1);
  job.SetTrack(1, m_save / "long.ape", "", "");
  const std::uint32_t sizes[] = {0x7FFFFFFC, 0x80000000, 0xFFFFFFF0};
  // Kept loaded until the record is read.
  const LoadableModule store("fake_ape_store.so");
  InsideRip([&](RipRun& run) {
    CApeEncoder encoder(job, run, "fake_ape_store.so");
    ASSERT_EQ(encoder.MissingPiece(), "");
    // Only the sizes matter: the audio is a hole in the file, and the stop
    // request ends each track right after its Start.
    run.RequestStop();
    for (const std::uint32_t size : sizes) {
      WriteSparseCdWav(run.TempWavPath(1), size);
      encoder.EncodeTrack(1);
      EXPECT_EQ(run.GetTrackStatus(1).reason, TrackFailure::Stopped);
    }
  });
  EXPECT_EQ(FakeModuleRecord("FakeApeAnnouncedSizes"),
            (std::vector<int>{0x7FFFFFFC, APE_MAX_AUDIO_BYTES_UNKNOWN, APE_MAX_AUDIO_BYTES_UNKNOWN}));
  EXPECT_EQ(FilesIn(m_save.Path()), 0u) << "a stopped track leaves nothing";
}

TEST_F(ApeEncoderTest, AFailureFailsItsOwnTrackWithItsReason) {
  const struct Case {
    const char* module;
    const char* title2;  // replaces track 2's title
    std::vector<int> done;
    std::vector<int> failed;
    TrackFailure reason;  // of the failed tracks
  } cases[] = {
      {"fake_ape_store.so", nullptr, {1, 2, 3, 4, 5}, {}, TrackFailure::None},
      {"fake_ape_store.so", "..", {1, 3, 4, 5}, {2}, TrackFailure::NameNotAllowed},
      // A failure that belongs to one track fails that track only.
      {"fake_ape_create_fails_at_3.so", nullptr, {1, 2, 4, 5}, {3}, TrackFailure::EncoderFailed},
      {"fake_ape_start_fails_at_3.so", nullptr, {1, 2, 4, 5}, {3}, TrackFailure::OutputFile},
      {"fake_ape_data_fails_at_3.so", nullptr, {1, 2, 4, 5}, {3}, TrackFailure::DiskFull},
      {"fake_ape_finish_fails_at_3.so", nullptr, {1, 2, 4, 5}, {3}, TrackFailure::OutputFile},
      {"fake_ape_loses_file_at_3.so", nullptr, {1, 2, 4, 5}, {3}, TrackFailure::TagNotWritten},
      // A module that refuses the disc's audio cannot serve any later track.
      {"fake_ape_refuses_format_at_3.so", nullptr, {1, 2}, {3, 4, 5}, TrackFailure::EncoderFailed},
  };
  // The fake modules count their calls: tracks from the longest down are
  // encoded in disc order, so call 3 is track 3's.
  UseDisc({{14}, {3}, {2, 1}, {2}, {1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.module) + (c.title2 != nullptr ? " with an unusable title" : ""));
    std::filesystem::remove_all(m_save.Path() / "Album");
    m_input.tracks[1].title = c.title2 != nullptr ? c.title2 : TitleOf(2);
    ASSERT_TRUE(ConvertWith(c.module).started);
    EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_DONE), c.done);
    EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_FAILED), c.failed);
    for (int track : c.failed) EXPECT_EQ(GetTrackStatus(track).reason, c.reason) << "track " << track;
    for (int track : c.done) {
      EXPECT_TRUE(SameBytes(ReadFileBytes(OutputFile(track)), Concat(Image().TrackAudio(track), Id3v1Tag(track))))
          << "track " << track;
    }
    EXPECT_EQ(FilesInAlbum(), c.done.size()) << "a failed track leaves no file";
  }
}

TEST_F(ApeEncoderTest, TheModuleIsToldEachTracksTrueSize) {
  UseDisc({{3}, {2, 1}, {14}});
  ASSERT_TRUE(ConvertWith("fake_ape_store.so").started);
  std::vector<int> sizes;
  for (int track = 1; track <= 3; ++track) sizes.push_back(static_cast<int>(Image().TrackAudio(track).size()));
  // In the order the tracks were encoded, which is not the disc's.
  std::vector<int> announced = FakeModuleRecord("FakeApeAnnouncedSizes");
  std::sort(announced.begin(), announced.end());
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(announced, sizes);
}

TEST_F(ApeEncoderTest, ATemporaryFileFailingMidTrackLeavesNoApeFile) {
  // Track 1's temporary WAV fits under the limit; the last track's cannot
  // grow past it.
  UseDisc({{10}, {100}});
  {
    const FileSizeLimit limit(100000);
    ASSERT_TRUE(ConvertWith("fake_ape_store.so").started);
  }
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_DONE), std::vector<int>{1});
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_FAILED), std::vector<int>{2});
  EXPECT_EQ(GetTrackStatus(2).reason, TrackFailure::TempFolderFull);
  EXPECT_FALSE(std::filesystem::exists(OutputFile(2)));
  EXPECT_EQ(FilesInAlbum(), 1u) << "nothing of track 2 is left, under its name or aside";
}

TEST_F(ApeEncoderTest, ASaveFolderNameThatIsNotUtf8IsTaggedByteForByte) {
  const std::filesystem::path folder = m_save.Path() / "caf\xE9";
  std::filesystem::create_directory(folder);
  // The name cut at its first byte that is no UTF-8: a tag must not go there.
  WriteFileBytes(m_save / "caf", Bytes(10, 'x'));
  UseDisc({{3}, {2}});
  m_input.savePath = folder.string();
  ASSERT_TRUE(ConvertWith("fake_ape_store.so").started);
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 2}));
  for (int track = 1; track <= 2; ++track) {
    const std::string file = (folder / "Album" / (TitleOf(track) + ".ape")).string();
    EXPECT_TRUE(SameBytes(ReadFileBytes(file), Concat(Image().TrackAudio(track), Id3v1Tag(track))));
  }
  EXPECT_EQ(ReadFileBytes(m_save / "caf"), Bytes(10, 'x'));
}

// The real module, judged by ffmpeg's own APE decoder with its CRC checks.
TEST_F(ApeEncoderTest, ADiscRipsToApeFilesThatDecodeToItsAudio) {
  UseDisc({{1}, {13, 4}, {14, 2}, {75 * 4 + 7, 30}});
  const StartResult result = RunConversion(m_input, PrepareFormat);
  ASSERT_TRUE(result.started) << result.message;
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(ProgressLog::TracksOf(PROGRESS_TRACK_FAILED).empty());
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
