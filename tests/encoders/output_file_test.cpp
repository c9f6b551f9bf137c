// The rule every adapter follows for its output files, tried on all three
// formats with the real encoders.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/current_run.h"
#include "core/start_conversion.h"
#include "encoders/format_setup.h"
#include "tests/encoders/file_size_limit.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/test_files.h"

namespace {

struct Format {
  const char* name;
  OutputFormat format;
  const char* extension;
  Bytes start;  // the first bytes of a file of the format
};

const Format kFormats[] = {
    {"MP3", OutputFormat::Mp3, ".mp3", {0xFF}},
    {"FLAC", OutputFormat::Flac, ".flac", {'f', 'L', 'a', 'C'}},
    {"APE", OutputFormat::Ape, ".ape", {'M', 'A', 'C', ' '}},
};

// The adapter's hook, run with the file-size limit in force: only what the
// adapters write meets it, not the rip's temporary files.
constexpr rlim_t kOutputLimit = 4096;

// The limit holds for the whole process, and the next track is read while
// one is encoded: the encoder waits until the rip has read every track.
void WaitUntilEveryTrackIsRead() {
  const auto isRead = [](int track) {
    const TrackStatus status = GetTrackStatus(track);
    return status.state != TrackState::Waiting && (status.state != TrackState::Ripping || status.percent == 100);
  };
  while (!isRead(1) || !isRead(2)) std::this_thread::yield();
}

FormatSetup PrepareOnAFullDisk(OutputFormat format, const CTrackJob& job, EncodingRun& run) {
  FormatSetup setup = PrepareFormat(format, job, run);
  setup.encodeTrack = [encode = setup.encodeTrack](int track, int unused) {
    WaitUntilEveryTrackIsRead();
    const FileSizeLimit limit(kOutputLimit);
    encode(track, unused);
  };
  return setup;
}

class OutputFileTest : public ConversionFixture, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    const int tracks = OpenDiscImage({{150}, {150, 20}}).TrackCount();
    m_input.formats = {GetParam().format};
    m_input.savePath = m_save.Path().string();
    m_input.albumName = "Album";
    // A file is known by its format's own first bytes, which a modern tag would precede.
    m_input.albumTags.mode = TagMode::Id3v1Only;
    m_input.trackCount = tracks;
    m_input.tracks = {{"One", "Singer"}, {"Two", "Singer"}};
    std::filesystem::create_directory(m_save.Path() / "Album");
  }

  void Convert(const std::function<FormatSetup(OutputFormat, const CTrackJob&, EncodingRun&)>& prepare) {
    ASSERT_TRUE(RunConversion(m_input, prepare).started);
  }

  std::string OutputOf(int track) const {
    return m_save / ("Album/" + m_input.tracks[static_cast<std::size_t>(track - 1)].title + GetParam().extension);
  }

  std::set<std::string> NamesInAlbum() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_save.Path() / "Album")) {
      names.insert(entry.path().filename());
    }
    return names;
  }

  // A complete file of the format: its own start, and the track's tag last.
  ::testing::AssertionResult IsCompleteTrack(int track) const {
    const Bytes file = ReadFileBytes(OutputOf(track));
    const Bytes& start = GetParam().start;
    if (file.size() < 1000 || !std::equal(start.begin(), start.end(), file.begin())) {
      return ::testing::AssertionFailure() << OutputOf(track) << " is no file of its format";
    }
    const std::string title = m_input.tracks[static_cast<std::size_t>(track - 1)].title;
    if (std::string(file.end() - 128, file.end() - 125) != "TAG" ||
        std::string(file.end() - 125, file.end() - 125 + static_cast<long>(title.size())) != title) {
      return ::testing::AssertionFailure() << OutputOf(track) << " does not end in its tag";
    }
    return ::testing::AssertionSuccess();
  }

  ScratchFolder m_save;
  ConversionInput m_input;
};

TEST_P(OutputFileTest, FilesAndLinksInTheWayAreReplacedAndLinksNeverFollowed) {
  const Bytes old(5000, 'o');
  WriteFileBytes(OutputOf(1), old);  // a part left by an interrupted run
  WriteFileBytes(m_save / "victim", old);
  std::filesystem::create_symlink("../victim", OutputOf(2));
  Convert(PrepareFormat);
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_FAILED), std::vector<int>{});
  EXPECT_TRUE(IsCompleteTrack(1));
  EXPECT_TRUE(IsCompleteTrack(2));
  EXPECT_FALSE(std::filesystem::is_symlink(OutputOf(2)));
  EXPECT_EQ(ReadFileBytes(m_save / "victim"), old) << "the link's target is untouched";
  EXPECT_EQ(NamesInAlbum(), (std::set<std::string>{std::string("One") + GetParam().extension,
                                                   std::string("Two") + GetParam().extension}));
}

TEST_P(OutputFileTest, AFullDiskFailsTheTrackWithItsReasonAndLeavesNoPart) {
  const Bytes old(5000, 'o');
  WriteFileBytes(OutputOf(1), old);
  Convert(PrepareOnAFullDisk);
  EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_FAILED), (std::vector<int>{1, 2}));
  EXPECT_EQ(GetTrackStatus(1).reason, TrackFailure::DiskFull);
  EXPECT_EQ(GetTrackStatus(2).reason, TrackFailure::DiskFull);
  EXPECT_EQ(ReadFileBytes(OutputOf(1)), old) << "the earlier copy stays until a complete one replaces it";
  EXPECT_EQ(NamesInAlbum(), std::set<std::string>{std::string("One") + GetParam().extension});
}

// A failed track never takes the place of a file at its name. From an image
// it writes nothing; from a drive its silence keeps the timing under a name
// that says so, and only where no file has that name yet.
TEST_P(OutputFileTest, AFailedTrackNeverReplacesAFile) {
  const std::string extension = GetParam().extension;
  const std::string damaged = m_save / ("Album/Two (有错误)" + extension);
  const Bytes good(5000, 'g');
  for (const bool fromDrive : {false, true}) {
    SCOPED_TRACE(fromDrive ? "drive" : "image");
    const auto disc = UseFakeDisc({150, 170});
    if (fromDrive) disc->identity = DriveIdentity{"FAKE", "DRIVE"};
    disc->badSectors = {200};  // in track 2
    WriteFileBytes(OutputOf(2), good);
    Convert(PrepareFormat);
    EXPECT_EQ(ProgressLog::TracksOf(PROGRESS_TRACK_FAILED), std::vector<int>{2});
    EXPECT_EQ(GetTrackStatus(2).reason, TrackFailure::UnreadableSectors);
    EXPECT_TRUE(IsCompleteTrack(1));
    EXPECT_EQ(ReadFileBytes(OutputOf(2)), good) << "the earlier copy stays";
    std::set<std::string> names = {"One" + extension, "Two" + extension};
    if (fromDrive) names.insert("Two (有错误)" + extension);
    EXPECT_EQ(NamesInAlbum(), names);
    EXPECT_EQ(WrittenTrackFile(OutputOf(2), TrackHasSilencedSectors(2), false), fromDrive ? damaged : OutputOf(2))
        << "the summary and the log name the file written";
    std::filesystem::remove(OutputOf(2));
  }
  const Bytes copy = ReadFileBytes(damaged);
  EXPECT_TRUE(copy.size() > 1000 && std::equal(GetParam().start.begin(), GetParam().start.end(), copy.begin()))
      << "the damaged copy is a file of its format";
  const Bytes earlier(3000, 'e');
  WriteFileBytes(damaged, earlier);
  Convert(PrepareFormat);
  EXPECT_EQ(ReadFileBytes(damaged), earlier) << "nor does a damaged copy replace an earlier one";
  EXPECT_EQ(WrittenTrackFile(OutputOf(2), TrackHasSilencedSectors(2), true),
            damaged + "（先前的副本，保留未动，本次未写入新文件）");
  EXPECT_EQ(NamesInAlbum(), (std::set<std::string>{"One" + extension, "Two (有错误)" + extension}))
      << "a track with no copy at its name gets none";
}

INSTANTIATE_TEST_SUITE_P(Formats, OutputFileTest, ::testing::ValuesIn(kFormats),
                         [](const auto& format) { return std::string(format.param.name); });

}  // namespace
