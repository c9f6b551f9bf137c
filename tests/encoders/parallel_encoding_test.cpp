// Every adapter encodes a track wholly within its OnTrackDone hook, from the
// track's temporary WAV file, and several tracks may be encoded at once on
// different threads. These tests run the hooks where the worker runs them,
// inside a rip, whose private folder holds the WAV files the test writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/current_run.h"
#include "encoders/format_setup.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

// Frames of CD audio per track: one sector, odd lengths, and tracks of
// several seconds, so that each format works through many blocks.
const std::size_t kTrackFrames[] = {588, 44100 * 4 + 17, 1153, 44100 * 6 + 4099, 44100 * 2};
constexpr int kTrackCount = static_cast<int>(std::size(kTrackFrames));

Bytes TrackPcm(int track) { return MakeTestPcm(kTrackFrames[track - 1], static_cast<unsigned>(track)); }

// The length of the ID3v2 tag a file starts with: its 10-byte header and
// the size the header gives in four 7-bit bytes.
std::size_t Id3v2TagBytes(const Bytes& file) {
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
  return 10 + (std::size_t{file[6]} << 21 | std::size_t{file[7]} << 14 | std::size_t{file[8]} << 7 | file[9]);
}

class ParallelEncodingTest : public ConversionFixture, public ::testing::WithParamInterface<OutputFormat> {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    m_job.Allocate(kTrackCount);
    // Full tags: TagLib writes the tracks at once too.
    m_job.SetAlbumTags(AlbumTags{});
    for (int track = 1; track <= kTrackCount; ++track) {
      m_job.SetTrack(track, OutputPath(track), "歌手", "歌曲" + std::to_string(track));
    }
  }

  std::string OutputPath(int track) const { return m_save / ("track" + std::to_string(track) + Extension()); }

  std::string Extension() const {
    for (const OutputFormatRow& row : OutputFormats()) {
      if (row.format == GetParam()) return row.extension;
    }
    return {};
  }

  // Runs body where the run calls a track's hook, while the run's private
  // folder exists: in the rip of a one-sector disc, whose run the format's
  // own hook (m_encode) encodes for. The tracks' WAV files are there first.
  void InsideRip(const std::function<void()>& body) {
    UseFakeDisc({1});
    RipRun& run = NewRip();
    const FormatSetup setup = PrepareFormat(GetParam(), m_job, run);
    ASSERT_TRUE(setup.encodeTrack) << setup.missingModule;
    m_encode = setup.encodeTrack;
    run.Hooks().OnTrackDone = [&body, &run](int, int) {
      for (int track = 1; track <= kTrackCount; ++track) WriteCdWavFile(run.TempWavPath(track), TrackPcm(track));
      body();
    };
    run.Start();
    run.Wait();
  }

  // Every track's output file, each track encoded on a thread of its own at
  // once, or all on one thread in turn.
  std::vector<Bytes> EncodeAll(bool atOnce) {
    std::filesystem::remove_all(m_save.Path());
    std::filesystem::create_directory(m_save.Path());
    InsideRip([this, atOnce] {
      if (!atOnce) {
        for (int track = 1; track <= kTrackCount; ++track) m_encode(track, 0);
        return;
      }
      std::latch start(kTrackCount);
      std::vector<std::jthread> encoders;
      for (int track = 1; track <= kTrackCount; ++track) {
        encoders.emplace_back([this, track, &start] {
          start.arrive_and_wait();
          m_encode(track, 0);
        });
      }
    });
    std::vector<Bytes> files;
    for (int track = 1; track <= kTrackCount; ++track) files.push_back(ReadFileBytes(OutputPath(track)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_save.Path()), {}), kTrackCount)
        << "no part file is left";
    return files;
  }

  // The judge of the format: the decoded audio, or for MP3 (whose decoding
  // is not exact) the reference encoder's file, between the ID3v2 tag and
  // our ID3v1 tag.
  void ExpectJudged(int track, const Bytes& file) const {
    const std::string path = m_scratch / ("judged" + Extension());
    WriteFileBytes(path, file);
    const Bytes pcm = TrackPcm(track);
    if (GetParam() == OutputFormat::Mp3) {
      const std::string wav = m_scratch / "reference.wav";
      WriteCdWavFile(wav, pcm);
      RunCommand("lame --quiet -b 256 " + ShellQuote(wav) + " " + ShellQuote(m_scratch / "reference.mp3"));
      const std::size_t audioStart = Id3v2TagBytes(file);
      ASSERT_GT(file.size(), audioStart + 128);
      EXPECT_TRUE(Bytes(file.begin() + static_cast<long>(audioStart), file.end() - 128) ==
                  ReadFileBytes(m_scratch / "reference.mp3"));
      return;
    }
    int status = -1;
    const std::string decoded = RunCommand("ffmpeg -nostdin -v error -err_detect crccheck -i " + ShellQuote(path) +
                                               " -f s16le -",
                                           &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Bytes(decoded.begin(), decoded.end()) == pcm);
  }

  CTrackJob m_job;
  std::function<void(int track, int unused)> m_encode;  // the format's own hook
  ScratchFolder m_save;
  ScratchFolder m_scratch;
};

TEST_P(ParallelEncodingTest, TracksEncodedAtOnceEqualTracksEncodedInTurn) {
  const std::vector<Bytes> inTurn = EncodeAll(false);
  const std::vector<Bytes> atOnce = EncodeAll(true);
  for (int track = 1; track <= kTrackCount; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    const auto index = static_cast<std::size_t>(track - 1);
    EXPECT_TRUE(atOnce[index] == inTurn[index]);
    ExpectJudged(track, atOnce[index]);
  }
}

TEST_P(ParallelEncodingTest, AnEncodingTrackShowsItsPercentage) {
  InsideRip([this] {
    m_encode(1, 0);
    const TrackStatus status = GetTrackStatus(1);
    EXPECT_EQ(status.state, TrackState::Encoding);
    EXPECT_EQ(status.percent, 100);
  });
  EXPECT_EQ(GetTrackStatus(1).reason, TrackFailure::None);
}

TEST_P(ParallelEncodingTest, AStopRequestFailsTheTrackAndLeavesNoFile) {
  InsideRip([this] {
    RequestRipStop();
    m_encode(1, 0);
  });
  EXPECT_EQ(GetTrackStatus(1).reason, TrackFailure::Stopped);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_save.Path()), {}), 0);
}

std::string FormatName(const ::testing::TestParamInfo<OutputFormat>& info) {
  for (const OutputFormatRow& row : OutputFormats()) {
    if (row.format == info.param) return row.extension + 1;
  }
  return "unknown";
}

INSTANTIATE_TEST_SUITE_P(Formats, ParallelEncodingTest,
                         ::testing::Values(OutputFormat::Mp3, OutputFormat::Flac, OutputFormat::Ape), FormatName);

}  // namespace
