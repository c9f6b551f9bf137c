/*
 * Parses small xmcd entries, written out as text, with ParseXmcdEntry and compares the artist,
 * title, date and tracks of the resulting Release. The cases settle how repeated keys, escapes and
 * the " / " separator are read.
 */
#include "metadata/xmcd_entry.h"

#include <gtest/gtest.h>

namespace {

TEST(XmcdEntry, ReadsTheTextOfAnEntry) {
  // A " / " in a track title splits off an artist if the album is by "Various" or if every track
  // has one. In the Blind Melon case only the first of two titles has it, so "Hello Goodbye /
  // Galaxie" stays whole.
  struct Case {
    const char* name;
    std::string entry;
    std::string artist;
    std::string title;
    std::string date;
    std::vector<std::pair<std::string, std::string>> tracks;  // artist, title
  } cases[] = {
      {"a key that repeats continues its value",
       "# xmcd\nDTITLE=The Orchestra / A Very Long Title That Goes On\nDTITLE= And On\nDYEAR=1999\n"
       "TTITLE0=First Part Of A\nTTITLE0= Long Song\nTTITLE1=Two\n",
       "The Orchestra", "A Very Long Title That Goes On And On", "1999",
       {{"The Orchestra", "First Part Of A Long Song"}, {"The Orchestra", "Two"}}},
      {"escapes", "DTITLE=A\\\\B / C\\tD\nTTITLE0=x\\ny\n", "A\\B", "C\tD", "", {{"A\\B", "x\ny"}}},
      {"one name is artist and title both", "DTITLE=Untitled\nTTITLE0=One\n", "Untitled", "Untitled", "",
       {{"Untitled", "One"}}},
      {"a year only in the extended data", "DTITLE=A / B\nEXTD=Label 1997 YEAR: 1998\nTTITLE0=One\n", "A", "B", "1998",
       {{"A", "One"}}},
      {"various artists: each track names its artist",
       "DTITLE=Various / Hits 1990\nTTITLE0=Artist One / Song One\nTTITLE1=Song Two\n", "Various", "Hits 1990", "",
       {{"Artist One", "Song One"}, {"Various", "Song Two"}}},
      {"every track with a separator is a compilation",
       "DTITLE=DJ Mix / Summer\nTTITLE0=A / One\nTTITLE1=B / Two\n", "DJ Mix", "Summer", "",
       {{"A", "One"}, {"B", "Two"}}},
      {"a separator in one title of an album is part of it",
       "DTITLE=Blind Melon / Soup\nTTITLE0=Hello Goodbye / Galaxie\nTTITLE1=2 X 4\n", "Blind Melon", "Soup", "",
       {{"Blind Melon", "Hello Goodbye / Galaxie"}, {"Blind Melon", "2 X 4"}}},
      {"tracks end at the first number missing", "DTITLE=A / B\nTTITLE0=One\nTTITLE2=Three\n", "A", "B", "",
       {{"A", "One"}}},
  };
  for (const Case& c : cases) {
    const Release release = ParseXmcdEntry(c.entry, "misc", "12345678");
    EXPECT_EQ(release.artist, c.artist) << c.name;
    EXPECT_EQ(release.title, c.title) << c.name;
    // "Label 1997 YEAR: 1998" must give 1998: the marked year counts, not the first number that
    // looks like one. Without either source the date is empty.
    EXPECT_EQ(release.date, c.date) << c.name;
    // With TTITLE0 and TTITLE2 but no TTITLE1, just one track is expected.
    ASSERT_EQ(release.tracks.size(), c.tracks.size()) << c.name;
    for (std::size_t i = 0; i < c.tracks.size(); ++i) {
      // The keys count from 0 and the tracks from 1, so TTITLE0 is track 1.
      EXPECT_EQ(release.tracks[i].number, static_cast<int>(i) + 1) << c.name;
      EXPECT_EQ(release.tracks[i].artist, c.tracks[i].first) << c.name;
      EXPECT_EQ(release.tracks[i].title, c.tracks[i].second) << c.name;
    }
  }
}

}  // namespace
