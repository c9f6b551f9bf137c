// Conversions with several encoders at once write what a conversion with
// one writes, byte for byte, whatever order the tracks finish in.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/fixtures/current_run.h"
#include "core/start_conversion.h"
#include "encoders/format_setup.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

struct FormatCase {
  const char* name;
  OutputFormat format;
};

const FormatCase kFormats[] = {
    {"MP3", OutputFormat::Mp3},
    {"phone MP3", OutputFormat::PhoneMp3},
    {"FLAC", OutputFormat::Flac},
    {"APE", OutputFormat::Ape},
};

// Every file of the album folder by name, and how each track ended.
struct Outcome {
  std::map<std::string, Bytes> files;
  std::vector<TrackStatus> statuses;
};

class ParallelConversionTest : public ConversionFixture {
 protected:
  // The disc in a drive: a long track first, a 1-sector track, a track in
  // the middle with sectors no read gets (encoded with silence under its
  // damaged-copy name, then failed), one whose title cannot name a file, and
  // tracks of other lengths, so that tracks finish out of disc order.
  void SetUp() override {
    ConversionFixture::SetUp();
    auto drive = UseFakeDisc({300, 1, 200, 150, 75, 13, 260});
    drive->identity = DriveIdentity{"FAKE", "DRIVE"};
    drive->badSectors = {400, 401};  // in track 3
    m_input.savePath = m_save.Path().string();
    m_input.albumName = "Album";
    m_input.trackCount = 7;
    for (int track = 1; track <= 7; ++track) {
      m_input.tracks.push_back({track == 5 ? ".." : "Track " + std::to_string(track), "Singer"});
    }
  }

  Outcome Convert(const FormatCase& format, int jobs) {
    std::filesystem::remove_all(m_save.Path() / "Album");
    ConversionInput input = m_input;
    input.formats = {format.format};
    input.jobs = jobs;
    EXPECT_TRUE(RunConversion(input, PrepareFormat).started);
    EXPECT_EQ(ProgressLog::Reports().back(), std::make_pair(int{PROGRESS_ALL_DONE}, 0));
    Outcome outcome;
    for (const auto& entry : std::filesystem::directory_iterator(m_save.Path() / "Album")) {
      outcome.files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    }
    for (int track = 1; track <= 7; ++track) outcome.statuses.push_back(GetTrackStatus(track));
    return outcome;
  }

  ScratchFolder m_save;
  ConversionInput m_input;
};

TEST_F(ParallelConversionTest, SeveralEncodersWriteWhatOneWrites) {
  for (const FormatCase& format : kFormats) {
    SCOPED_TRACE(format.name);
    const Outcome serial = Convert(format, 1);
    const Outcome parallel = Convert(format, 3);
    EXPECT_EQ(serial.files.size(), 6u) << "every track but the unnamed one has its file";
    ASSERT_EQ(parallel.files.size(), serial.files.size());
    for (const auto& [name, bytes] : serial.files) {
      EXPECT_TRUE(parallel.files.count(name) != 0 && parallel.files.at(name) == bytes) << name;
    }
    for (int track = 1; track <= 7; ++track) {
      const TrackStatus& one = serial.statuses[static_cast<std::size_t>(track - 1)];
      const TrackStatus& several = parallel.statuses[static_cast<std::size_t>(track - 1)];
      EXPECT_EQ(several.state, one.state) << "track " << track;
      EXPECT_EQ(several.reason, one.reason) << "track " << track;
    }
    EXPECT_EQ(parallel.statuses[2].reason, TrackFailure::UnreadableSectors);
    EXPECT_EQ(parallel.statuses[4].reason, TrackFailure::NameNotAllowed);
    EXPECT_EQ(parallel.statuses[1].state, TrackState::Done) << "the 1-sector track";
  }
}

}  // namespace
