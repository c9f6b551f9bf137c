#include "conversion/conversion_log.h"

#include <gtest/gtest.h>

#include "core/rip_run.h"
#include "core/cd_drive.h"
#include "tests/fixtures/current_run.h"
#include "tests/fixtures/conversion_fixture.h"

namespace {

class ConversionLogTest : public ConversionFixture {
 protected:
  // What the reader of a run on the open drive, read with these settings, reported.
  RipReadFacts ReadFactsOfRun(const ReadSettings& settings) {
    RipRun run(TestDrive(), m_temp.Path().string());
    run.SetReadSettings(settings);
    run.Start();
    run.Wait();
    return RunReadFacts(run);
  }
};

// The log shows what the reader reported of the run: the drive's name, the
// mode and offset it read with, and each track's sectors read again or
// silenced.
TEST_F(ConversionLogTest, TheReadFactsAreThoseTheReaderReported) {
  auto drive = UseFakeDisc({40, 13});
  drive->badSectors = {15, 16};
  drive->identity = DriveIdentity{"FAKE", "DRIVE"};
  const RipReadFacts read = ReadFactsOfRun(ReadSettings{ReadMode::Burst, 6, false});
  EXPECT_EQ(read.vendor, "FAKE");
  EXPECT_EQ(read.model, "DRIVE");
  EXPECT_EQ(read.mode, RipReadFacts{}.mode);
  EXPECT_EQ(read.offset, 6);
  ASSERT_EQ(read.tracks.count(1), 1u);
  EXPECT_EQ(read.tracks.at(1).silencedSectors, 2);
  EXPECT_EQ(read.tracks.at(1).rereadSectors, 13) << "the chunk holding them was read again sector by sector";
  EXPECT_FALSE(read.tracks.at(1).testCrc);
  ASSERT_EQ(read.tracks.count(2), 1u);
  EXPECT_EQ(read.tracks.at(2).silencedSectors, 0);
}

TEST_F(ConversionLogTest, AnImageNamesNoDriveAndTestAndCopyKeepsTheTestCrc) {
  OpenDiscImage({{13}, {14}});
  const RipReadFacts read = ReadFactsOfRun(ReadSettings{ReadMode::Burst, 0, true});
  EXPECT_TRUE(read.vendor.empty());
  EXPECT_TRUE(read.model.empty());
  EXPECT_EQ(read.offset, 0);
  ASSERT_EQ(read.tracks.size(), 2u);
  EXPECT_TRUE(read.tracks.at(1).testCrc);
  EXPECT_TRUE(read.tracks.at(2).testCrc);
}

}  // namespace
