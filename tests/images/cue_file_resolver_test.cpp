#include "images/cue_file_resolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "tests/fixtures/scratch_folder.h"

namespace {

using ::testing::AllOf;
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
  const ResolvedCueFiles one = ResolveCueFiles(folder.Path(), "CDImage.cue", {{"Range.wav", "WAVE"}});
  ASSERT_TRUE(one.Ok()) << one.error;
  EXPECT_EQ(one.paths.at(0).filename(), "CDImage.ape");
  const ResolvedCueFiles two =
      ResolveCueFiles(folder.Path(), "CDImage.cue", {{"1.wav", "WAVE", 3}, {"2.wav", "WAVE", 6}});
  EXPECT_THAT(two.error, AllOf(HasSubstr("第 3 行"), HasSubstr("1.wav")));
}

// Among several audio files, the one named like the sheet is the one a
// sheet of one FILE means when its own name is not found.
TEST(CueFileResolver, TheAudioNamedLikeTheSheetServesASheetOfOneFile) {
  ScratchFolder folder;
  for (const char* name : {"source_file_01.wav", "source_file_02.wav", "CDImage.ape", "CDImage.flac"}) {
    Touch(folder, name);
  }
  const struct {
    const char* sheet;
    const char* found;
  } cases[] = {{"source_file_01.cue", "source_file_01.wav"},
               {"source_file_02.cue", "source_file_02.wav"},
               {"CDImage.ape.cue", "CDImage.ape"},
               {"CDImage.cue", "CDImage.flac"}};
  for (const auto& c : cases) {
    const ResolvedCueFiles resolved = ResolveCueFiles(folder.Path(), c.sheet, {{"en.wav", "WAVE", 1}});
    ASSERT_TRUE(resolved.Ok()) << c.sheet << ": " << resolved.error;
    EXPECT_EQ(resolved.paths.at(0).filename(), c.found) << c.sheet;
  }
  EXPECT_FALSE(ResolveCueFiles(folder.Path(), "other.cue", {{"en.wav", "WAVE", 1}}).Ok());
}

}  // namespace
