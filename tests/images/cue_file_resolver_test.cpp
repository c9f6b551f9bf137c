#include "images/cue_file_resolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "tests/fixtures/scratch_folder.h"

namespace {

using ::testing::HasSubstr;

void Touch(const ScratchFolder& folder, const char* name) { std::ofstream(folder / name) << "x"; }

TEST(CueFileResolver, FindsTheFileUsersMean) {
  ScratchFolder folder;
  for (const char* name : {"专辑.flac", "Album.APE", "cover.jpg", "live.wav", "live.wv"}) Touch(folder, name);
  struct Case {
    const char* fileLine;
    const char* found;
  } cases[] = {
      {"专辑.flac", "专辑.flac"},
      {"专辑.wav", "专辑.flac"},                     // a .wav ripped and then compressed
      {"album.ape", "Album.APE"},                    // written on a system that ignores case
      {"D:\\Rips\\专辑.wav", "专辑.flac"},           // a Windows path
      {"live.flac", "live.wav"},                     // lossless extensions come in a fixed order
  };
  for (const Case& c : cases) {
    const ResolvedCueFile resolved = FindCueFile(folder.Path(), c.fileLine);
    ASSERT_TRUE(resolved.Ok()) << c.fileLine << ": " << resolved.error;
    EXPECT_EQ(resolved.path.filename().string(), c.found) << c.fileLine;
  }
  const ResolvedCueFile missing = FindCueFile(folder.Path(), "cover.wav");
  EXPECT_FALSE(missing.Ok());
  EXPECT_THAT(missing.error, HasSubstr((folder.Path() / "cover.wav").string()));
}

// The only audio file of the folder stands in only for a sheet of one FILE.
TEST(CueFileResolver, TheOnlyAudioFileServesASheetOfOneFile) {
  ScratchFolder folder;
  Touch(folder, "CDImage.ape");
  Touch(folder, "CDImage.cue");
  Touch(folder, "scans.txt");
  const ResolvedCueFiles one = ResolveCueFiles(folder.Path(), {{"Range.wav", "WAVE"}});
  ASSERT_TRUE(one.Ok()) << one.error;
  EXPECT_EQ(one.paths.at(0).filename(), "CDImage.ape");
  const ResolvedCueFiles two = ResolveCueFiles(folder.Path(), {{"1.wav", "WAVE"}, {"2.wav", "WAVE"}});
  EXPECT_THAT(two.error, HasSubstr("1.wav"));
}

}  // namespace
