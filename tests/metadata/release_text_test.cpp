/*
 * Checks how a looked-up Release is merged into a disc's own text, and how it is summed up in one
 * line. ApplyRelease changes the DiscMetadata it is given, either filling only its empty fields or
 * replacing them.
 */
#include "metadata/release_text.h"

#include <gtest/gtest.h>

namespace {

Release TwoTrackRelease() {
  Release release;
  release.title = "Soup";
  release.artist = "Blind Melon";
  release.date = "1995-08-15";
  release.barcode = "0208311348266";
  release.tracks = {{1, "Galaxie", "Blind Melon", {"USCA29500570"}, {}, {}, {}}, {2, "2 X 4", "Blind Melon", {}, {}, {}, {}}};
  return release;
}

TEST(ApplyRelease, FillsWhatTheDiscLeftEmptyOrReplacesAllWhenPicked) {
  DiscMetadata sheet;
  sheet.albumTitle = "汤";
  // Three rows meet a release of two tracks, so the third title has no counterpart and survives in
  // both modes. The second is empty and so is filled in both.
  sheet.tracks = {{"银河", "", "", ""}, {"", "", "", ""}, {"隐藏", "", "", ""}};
  struct Case {
    const char* name;
    ReleaseFill fill;
    std::string album;
    std::vector<std::string> titles;
  } cases[] = {
      {"found: only the empty fields", ReleaseFill::FillEmpty, "汤", {"银河", "2 X 4", "隐藏"}},
      {"picked: the release's text", ReleaseFill::ReplaceAll, "Soup", {"Galaxie", "2 X 4", "隐藏"}},
  };
  for (const Case& c : cases) {
    // ApplyRelease writes into its argument, so each case starts from a fresh copy.
    DiscMetadata text = sheet;
    ApplyRelease(TwoTrackRelease(), text, c.fill);
    EXPECT_EQ(text.albumTitle, c.album) << c.name;
    EXPECT_EQ(text.performer, "Blind Melon") << c.name;
    EXPECT_EQ(text.date, "1995-08-15") << c.name;
    EXPECT_EQ(text.catalog, "0208311348266") << c.name;
    ASSERT_EQ(text.tracks.size(), c.titles.size()) << c.name;
    for (std::size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(text.tracks[i].title, c.titles[i]) << c.name;
    EXPECT_EQ(text.tracks[0].isrc, "USCA29500570") << c.name;
  }
  DiscMetadata empty;
  ApplyRelease(TwoTrackRelease(), empty, ReleaseFill::FillEmpty);
  EXPECT_EQ(empty.tracks.size(), 2u) << "a disc without text gets a row per track";
}

TEST(ReleaseSummary, NamesWhatTellsReleasesApart) {
  Release release = TwoTrackRelease();
  release.country = "US";
  release.label = "Capitol";
  release.catalogNumber = "CDP 7243 8 28732 2 5";
  release.format = "CD";
  release.discNumber = 2;
  release.discCount = 3;
  // The catalog number follows its label after a space; the other parts are set apart by a dot.
  EXPECT_EQ(ReleaseSummary(release),
            "Soup / Blind Melon · 1995-08-15 · US · Capitol CDP 7243 8 28732 2 5 · 0208311348266 · CD · 第 2/3 张");
}

}  // namespace
