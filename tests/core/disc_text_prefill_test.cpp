#include "core/disc_text_prefill.h"

#include <gtest/gtest.h>

#include "core/track_placeholders.h"

namespace {

TEST(DiscTextPrefill, RowsTakeTheTextThereIsAndKeepPlaceholdersElsewhere) {
  DiscMetadata text;
  text.albumTitle = "AC/DC 精选";
  text.performer = "群星";
  text.tracks = {{"夜曲", "周杰伦", "", ""}, {"Either/Or", "", "", ""}, {"", "", "", ""}};
  const std::vector<ConversionInput::Track> rows = PrefilledTracks(text, 4);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].title, "夜曲");
  EXPECT_EQ(rows[0].singer, "周杰伦");
  EXPECT_EQ(rows[1].title, "Either/Or");  // the tag's text: only the file name maps the '/'
  EXPECT_EQ(rows[1].singer, "群星");        // the disc's performer
  EXPECT_EQ(rows[2].title, PlaceholderTitle(3));
  EXPECT_EQ(rows[3].title, PlaceholderTitle(4));  // more tracks than text
  EXPECT_EQ(PrefilledAlbumName(text), "AC／DC 精选");

  const std::vector<ConversionInput::Track> bare = PrefilledTracks(DiscMetadata{}, 1);
  EXPECT_EQ(bare[0].title, PlaceholderTitle(1));
  EXPECT_EQ(bare[0].singer, PlaceholderSinger());
  // The command line names a track nobody named as the grid's row, with no singer.
  const std::vector<ConversionInput::Track> rowNames = PrefilledTracks(DiscMetadata{}, 2, UnnamedTracks::RowNames);
  EXPECT_EQ(rowNames[1].title, "曲目2");
  EXPECT_EQ(rowNames[1].singer, "");
}

}  // namespace
