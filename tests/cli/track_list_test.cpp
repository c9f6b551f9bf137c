/*
 * Writes small track lists to a scratch file and reads them back over the placeholders of a disc
 * without metadata. The tests compare the resulting titles and singers, and whether an error or a
 * warning was given.
 */
#include "cli/track_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/disc_text_prefill.h"
#include "core/track_placeholders.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

using Tracks = std::vector<std::pair<std::string, std::string>>;

Tracks TitlesAndSingers(const TrackList& list) {
  Tracks tracks;
  for (const auto& track : list.tracks) tracks.emplace_back(track.title, track.singer);
  return tracks;
}

TrackList ReadText(const std::string& text, int trackCount) {
  ScratchFolder folder;
  const std::string path = folder / "tracks.txt";
  // Binary mode keeps the \r\n cases as written. The temporary stream closes at the end of this
  // statement, so the text is on disk before it is read.
  std::ofstream(path, std::ios::binary) << text;
  return ReadTrackList(path, PrefilledTracks(DiscMetadata{}, trackCount));
}

// A line types over its track's placeholders as the grid's editor would:
// an empty field leaves the placeholder.
TEST(TrackList, LinesTypeOverThePlaceholdersOfTheirTracks) {
  // What track 2 keeps when the text has no line for it.
  const std::pair<std::string, std::string> second{PlaceholderTitle(2), PlaceholderSinger()};
  const struct {
    std::string text;
    Tracks expected;
  } cases[] = {
      {"A\tX\nB\tY\n", {{"A", "X"}, {"B", "Y"}}},
      {"A\tX\r\nB\tY\r\n", {{"A", "X"}, {"B", "Y"}}},
      {"A\tX", {{"A", "X"}, second}},
      {"\nB\tY\n", {{PlaceholderTitle(1), PlaceholderSinger()}, {"B", "Y"}}},
      {"A\n\tY\n", {{"A", PlaceholderSinger()}, {PlaceholderTitle(2), "Y"}}},
      {"晴天\t周杰伦\n", {{"晴天", "周杰伦"}, second}},
      {"\xEF\xBB\xBF" "A\tX\n", {{"A", "X"}, second}},
  };
  for (const auto& c : cases) {
    const TrackList list = ReadText(c.text, 2);
    // A list shorter than the disc, a blank line or a byte order mark is no cause for a warning.
    EXPECT_TRUE(list.error.empty() && list.warning.empty()) << c.text;
    EXPECT_EQ(TitlesAndSingers(list), c.expected) << c.text;
  }
}

TEST(TrackList, NoFileGivesThePlaceholdersOfAnUntouchedGrid) {
  const TrackList list = ReadTrackList("", PrefilledTracks(DiscMetadata{}, 12));
  ASSERT_EQ(list.tracks.size(), 12u);
  // The literal text is checked, not the placeholder functions: the title carries the track's
  // number, the singer does not.
  EXPECT_EQ(list.tracks[11].title, "单击此处输入歌曲名12");
  EXPECT_EQ(list.tracks[11].singer, "单击此处输入歌手名");
}

TEST(TrackList, LinesBeyondTheDiscAreReportedAndLeftOut) {
  const TrackList list = ReadText("A\nB\nC\n", 2);
  EXPECT_TRUE(list.error.empty());
  // Extra lines only warn; the list stays usable, with the disc's two tracks.
  EXPECT_NE(list.warning.find("3 lines for 2 tracks"), std::string::npos) << list.warning;
  EXPECT_EQ(list.tracks.size(), 2u);
}

}  // namespace
