/*
 * Checks disc ids against known values for tables of contents from two sources: cdrdao sheets in
 * the corpus and positions as a drive reports them. Both are brought to the same form, sector
 * starts and a lead-out, before the AccurateRip id, its record path and the CDDB id are computed.
 * Tables that cannot describe a disc must give no id.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "verify/accuraterip_disc_id.h"
#include "verify/cddb_disc_id.h"

namespace {

const std::string kSheets = std::string(VELBRIN_SHARED_DIR) + "/corpus/cuesheets/whipper/";

// "mm:ss:ff", or a plain number of sectors.
int Sectors(const std::string& position) {
  int minutes = 0;
  int seconds = 0;
  int frames = 0;
  char colon = 0;
  std::istringstream text(position);
  // A plain number fails at the missing colon, and the whole text is then read as sectors.
  // Otherwise 01:02:03 gives (60 + 2) * 75 + 3 = 4653.
  if (!(text >> minutes >> colon >> seconds >> colon >> frames)) return std::stoi(position);
  return (minutes * 60 + seconds) * 75 + frames;
}

// Just enough of a cdrdao TOC sheet: each track's length is its SILENCE
// and FILE lengths, and its INDEX 01 lies START into it.
DiscToc TocSheet(const std::string& name) {
  std::ifstream sheet(kSheets + name);
  EXPECT_TRUE(sheet.is_open()) << kSheets + name;
  DiscToc toc;
  int trackStart = 0;
  for (std::string line; std::getline(sheet, line);) {
    std::istringstream words(line);
    std::string keyword;
    std::string first;
    std::string second;
    std::string third;
    words >> keyword >> first >> second >> third;
    if (keyword == "TRACK") {
      // The lead-out grows with each length read, so when a TRACK line comes it stands at the end
      // of the previous track, which is where this one begins.
      trackStart = toc.leadOutSector;
      toc.tracks.push_back({trackStart, first == "AUDIO"});
    } else if (keyword == "START") {
      // Counted from trackStart, since START is relative to the track's own beginning. A TRACK
      // line must have come first, or there is no track to move.
      toc.tracks.back().startSector = trackStart + Sectors(first);
    } else if (keyword == "SILENCE") {
      toc.leadOutSector += Sectors(first);
    } else if (keyword == "FILE") {  // FILE "name" offset length, the name without blanks here
      toc.leadOutSector += Sectors(third);
    }
  }
  return toc;
}

CdTocEntry AtSector(int sector, bool isAudio) {
  const int onDisc = sector + 150;  // the lead-in counts in a drive's positions
  // 75 sectors make a second. Sector 0 becomes 0:02:00, and 15537 + 150 = 15687 becomes 3:29:12.
  return CdTocEntry{onDisc / 75 / 60, static_cast<std::uint8_t>(onDisc / 75 % 60), static_cast<std::uint8_t>(onDisc % 75),
                    isAudio};
}

// An Enhanced CD: twelve audio tracks, then a data track, as a drive gives it.
DiscToc EnhancedCd() {
  CdToc toc;
  for (const int start : {0, 15537, 31691, 50866, 66466, 81202, 99409, 115920, 133093, 149847, 161560, 177682}) {
    toc.entries.push_back(AtSector(start, true));
  }
  toc.entries.push_back(AtSector(207106, false));
  // The closing entry is the lead-out, not a fourteenth track.
  toc.entries.push_back(AtSector(210385, false));
  return DiscToc::FromCdToc(toc);
}

// The record path is filed under the last three digits of id1 in reverse, so 0013bd5a lies in
// a/5/d. The Enhanced CD has 12 audio tracks in its id, but its CDDB id ends in 0d, or 13, because
// that one counts the data track too.
TEST(AccurateRipDiscId, OfRealDiscs) {
  struct Case {
    const char* name;
    DiscToc toc;
    AccurateRipDiscId id;
    const char* path;
  } cases[] = {
      {"Enhanced CD", EnhancedCd(), {12, 0x0013bd5a, 0x00b8d489, 0xc60af50d},
       "a/5/d/dBAR-012-0013bd5a-00b8d489-c60af50d.bin"},
      {"cure.toc, pregaps", TocSheet("cure.toc"), {13, 0x0019d4c3, 0x00fe8924, 0xb90c650d},
       "3/c/4/dBAR-013-0019d4c3-00fe8924-b90c650d.bin"},
      {"bloc.toc, a hidden stretch before track 1", TocSheet("bloc.toc"), {13, 0x001af2de, 0x0105994e, 0xad0be00d},
       "e/d/2/dBAR-013-001af2de-0105994e-ad0be00d.bin"},
  };
  for (const Case& c : cases) {
    const std::optional<AccurateRipDiscId> id = AccurateRipDiscId::Of(c.toc);
    ASSERT_TRUE(id.has_value()) << c.name;
    EXPECT_EQ(*id, c.id) << c.name;
    EXPECT_EQ(id->RecordPath(), c.path) << c.name;
    EXPECT_EQ(CddbDiscId(c.toc), c.id.cddbId) << c.name;
  }
}

// In the lead-out row the lead-out equals the last start, so a final track of zero length is
// already refused.
TEST(AccurateRipDiscId, NoneForATableOfContentsThatCannotBeADisc) {
  struct Case {
    const char* name;
    DiscToc toc;
  } cases[] = {
      {"no tracks", {{}, 1000}},
      {"only a data track", {{{0, false}}, 1000}},
      {"starts that go back", {{{0, true}, {500, true}, {400, true}}, 1000}},
      {"a lead-out before the last track", {{{0, true}, {500, true}}, 500}},
      {"a negative start", {{{-1, true}}, 1000}},
  };
  for (const Case& c : cases) EXPECT_EQ(AccurateRipDiscId::Of(c.toc), std::nullopt) << c.name;
}

}  // namespace
