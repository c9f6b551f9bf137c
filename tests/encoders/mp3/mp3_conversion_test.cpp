#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/current_run.h"
#include "core/start_conversion.h"
#include "encoders/format_setup.h"
#include "encoders/mp3_encoder.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/expected_id3v1.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

struct DiscTrack {
  const char* title;
  const char* singer;
  std::string tagTitle;  // in the tag code page
  std::string tagSinger;
};

const std::vector<DiscTrack> kTracks = {
    {"One", "Singer A", "One", "Singer A"},
    {"歌曲二", "歌手", "\xB8\xE8\xC7\xFA\xB6\xFE", "\xB8\xE8\xCA\xD6"},
    {"Three, with a title longer than the thirty bytes of the field", "", "Three, with a title longer tha", ""},
};

Bytes ExpectedTag(const DiscTrack& track) { return ExpectedId3v1(track.tagTitle, track.tagSinger, kId3v1GenreOther); }

// Rips a disc image through the Start logic, as the dialog's Start button does.
class Mp3ConversionTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    // Odd lengths and a pregap, so no track is a whole number of MP3 frames.
    OpenDiscImage({{150}, {201, 30}, {101}});
    m_input.savePath = m_save.Path().string();
    m_input.albumName = "Album";
    // The files as they were before modern tags: lame's bytes and the ID3v1 block.
    m_input.albumTags.mode = TagMode::Id3v1Only;
    m_input.trackCount = 3;
    for (const DiscTrack& track : kTracks) m_input.tracks.push_back({track.title, track.singer});
  }
  void Convert() { ASSERT_TRUE(RunConversion(m_input, PrepareFormat).started); }

  std::string OutputOf(int track) const { return m_save / ("Album/" + std::string(kTracks[track - 1].title) + ".mp3"); }

  Bytes LameOutput(int track, const std::string& options) const {
    const std::string wav = m_scratch / "reference.wav";
    const std::string mp3 = m_scratch / "reference.mp3";
    WriteCdWavFile(wav, Image().TrackAudio(track));
    int status = -1;
    RunCommand("lame --quiet " + options + " " + ShellQuote(wav) + " " + ShellQuote(mp3), &status);
    EXPECT_EQ(status, 0);
    return ReadFileBytes(mp3);
  }

  static std::size_t DecodedBytes(const std::string& mp3) {
    return RunCommand("ffmpeg -v error -i " + ShellQuote(mp3) + " -f s16le -acodec pcm_s16le -").size();
  }

  ScratchFolder m_save;
  ScratchFolder m_scratch;
  ConversionInput m_input;
};

TEST_F(Mp3ConversionTest, EachTrackIsLameOutputWithItsTag) {
  const struct {
    bool phone;
    const char* lameOptions;
  } cases[] = {{false, "-b 256"}, {true, "-b 64 --resample 44.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lameOptions);
    m_input.formats = {c.phone ? OutputFormat::PhoneMp3 : OutputFormat::Mp3};
    Convert();
    EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_DONE), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ProgressLog::Reports().back(), std::make_pair(int{PROGRESS_ALL_DONE}, 0));
    for (int track = 1; track <= 3; ++track) {
      SCOPED_TRACE(track);
      const Bytes file = ReadFileBytes(OutputOf(track));
      ASSERT_GT(file.size(), 128u);
      EXPECT_TRUE(Bytes(file.begin(), file.end() - 128) == LameOutput(track, c.lameOptions));
      EXPECT_EQ(Bytes(file.end() - 128, file.end()), ExpectedTag(kTracks[track - 1]));
      // Gapless: the info frame tells the decoder the delay and padding.
      EXPECT_EQ(DecodedBytes(OutputOf(track)), Image().TrackAudio(track).size());
    }
  }
}

TEST_F(Mp3ConversionTest, UnwritableOutputFailsEveryTrack) {
  // Each output's name is taken by a folder, so no output can be put in
  // place (an album folder that takes no file is refused at Start).
  for (int track = 1; track <= 3; ++track) std::filesystem::create_directories(OutputOf(track));
  m_input.formats = {OutputFormat::Mp3};
  Convert();
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_FAILED), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(GetTrackStatus(1).reason, TrackFailure::OutputFile);
  EXPECT_TRUE(ProgressLog::TracksOf(PROGRESS_TRACK_DONE).empty());
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_ALL_DONE), std::vector<int>{0});
}

}  // namespace
