/*
 * Builds disc tables from track offsets and checks three things computed from them: the
 * MusicBrainz disc id, the TOC lookup parameter and the CDDB id. Disc turns the offsets of a
 * ripper's table into a DiscToc, which both MusicBrainzToc::Of and CddbDiscId then read. Tables
 * that can give no MusicBrainz id must yield nullopt.
 */
#include "metadata/musicbrainz_toc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "verify/cddb_disc_id.h"

namespace {

// A disc as the rippers' tables give it: track offsets and lead-out with the
// 150-sector lead-in; a data track, when there is one, after the audio.
DiscToc Disc(const std::vector<int>& offsets, int leadOut, std::optional<int> dataTrack = std::nullopt) {
  DiscToc toc;
  // DiscToc counts sectors from 0, so an offset of 150 becomes 0 and 15363 becomes 15213. The flag
  // marks the track as audio.
  for (const int offset : offsets) toc.tracks.push_back({offset - 150, true});
  if (dataTrack) toc.tracks.push_back({*dataTrack - 150, false});
  toc.leadOutSector = leadOut - 150;
  return toc;
}

// Pads to eight digits so that leading zeros are kept; the ninth char holds the terminator.
std::string Hex(std::uint32_t id) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", id);
  return text;
}

TEST(MusicBrainzToc, GivesTheDiscIdsOfRealDiscs) {
  struct Case {
    const char* name;
    DiscToc toc;
    const char* discId;
    const char* cddbId;
    const char* tocParameter;
  } cases[] = {
      {"the service's own example", Disc({150, 15363, 32314, 46592, 63414, 80489}, 95462),
       "49HHV7Eb8UKF3aQiNmu1GR8vKTY-", "3404f606", "1+6+95462+150+15363+32314+46592+63414+80489"},
      {"four tracks", Disc({150, 17037, 35418, 53803}, 66872), "X2c2IQ5vUy5x6Jh7Xi_DGHtA1X8-", "29037904",
       "1+4+66872+150+17037+35418+53803"},
      {"Aerial, medium 2", Disc({150, 6614, 32287, 54041, 61236, 88129, 92729, 115276, 153877}, 189343),
       "IeldkVfIh1wep_M8CMuDvA0nQ7Q-", "6309da09", nullptr},
      {"Abbey Road",
       Disc({150, 19849, 33726, 49423, 65078, 78067, 113257, 127326, 139893, 158225, 169350, 174474, 180081, 189063,
             196083, 203467, 214139},
            215886),
       "4vi.H1hC7BRP18_a.7D4r4NOYL8-", "e50b3c11", nullptr},
      {"first track at 182",
       Disc({182, 8067, 14985, 28407, 39920, 74532, 79825, 93370, 135732, 162415, 168137, 182882}, 355532),
       "b.yqPuCBdsV5hrzDvYrw52iK_jE-", "9e12820c", nullptr},
      {"30 tracks",
       Disc({150,    16982,  29710,  38768,  58738,  70167,  78721,  81844,  86334,  102549,
             105097, 114494, 128067, 142341, 149139, 170938, 188766, 200610, 217291, 223081,
             231298, 240204, 253311, 269573, 282860, 296839, 310659, 314148, 328990, 331951},
            350674),
       "RhrwgVb0hZNkabQCw1dZIhdbMFg-", "e812411e", nullptr},
      // Enhanced CDs: the audio's lead-out lies 11,400 sectors before the data
      // track; the CDDB id counts the data track and the disc's own lead-out.
      {"Ladyhawke, Enhanced CD",
       Disc({150, 15687, 31841, 51016, 66616, 81352, 99559, 116070, 133243, 149997, 161710, 177832}, 210535, 207256),
       "KnpGsLhvH.lPrNc1PBL21lb9Bg4-", "c60af50d",
       "1+12+195856+150+15687+31841+51016+66616+81352+99559+116070+133243+149997+161710+177832"},
      {"Capital, Enhanced CD with audio from 24320",
       Disc({24320, 44855, 64090, 77885, 88095, 104020, 118245, 129255, 141765, 164487, 181780}, 333000, 209250),
       "MAj3xXf6QMy7G.BIFOyHyq4MySE-", "b910140c", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<MusicBrainzToc> toc = MusicBrainzToc::Of(c.toc);
    ASSERT_TRUE(toc.has_value()) << c.name;
    EXPECT_EQ(toc->DiscId(), c.discId) << c.name;
    // In "3404f606" the last byte is the 6 tracks and 04f6 is 1270 seconds: 95462 / 75 gives 1272,
    // less 2 for the first track's start. Ladyhawke's ends in 0d, 13, since the data track counts
    // here.
    EXPECT_EQ(Hex(CddbDiscId(c.toc)), c.cddbId) << c.name;
    if (c.tocParameter != nullptr) {
      // The order is first track, last track, lead-out, then each offset, with the 150 sectors
      // added back. For Ladyhawke the lead-out is 207256 - 11400 = 195856, and the last track is
      // 12, the last audio one.
      EXPECT_EQ(toc->TocParameter(), c.tocParameter) << c.name;
    }
  }
}

TEST(MusicBrainzToc, NoneForADiscOfDataOnlyOrATableThatCannotBe) {
  EXPECT_EQ(MusicBrainzToc::Of({{{0, false}, {300, false}}, 1000}), std::nullopt);
  // The second track would start at sector 500, past the lead-out at 400.
  EXPECT_EQ(MusicBrainzToc::Of({{{0, true}, {500, true}}, 400}), std::nullopt);
}

}  // namespace
