/*
 * Runs the cue-sheet parser over a corpus of sheets on disk. One test walks every .cue file under
 * two folders and takes the expected verdict from the file's name, corrected by a table of
 * exceptions; the other checks the parsed content of a single sheet in detail. Both read a sheet
 * as raw bytes and hand them to the parser.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "images/cue_parser.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(VELBRIN_SHARED_DIR) / "corpus";

// A file that cannot be opened yields an empty string, not an error.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> CueSheetsUnder(const fs::path& folder) {
  std::vector<fs::path> sheets;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".cue") sheets.push_back(entry.path());
  }
  // Directory iteration has no set order; sorting makes failures come out in the same order on
  // every run.
  std::sort(sheets.begin(), sheets.end());
  return sheets;
}

// The FLAC suite's "bad" sheets that we read anyway, and why.
const std::map<std::string, const char*> kAcceptedDespiteTheirName = {
    {"bad.000.CATALOG_multiple.cue", "a repeated catalogue number: the first is kept"},
    {"bad.001.CATALOG_missing_number.cue", "a malformed catalogue number is dropped"},
    {"bad.002.CATALOG_number_too_long.cue", "a malformed catalogue number is dropped"},
    {"bad.003.CATALOG_not_13_digits.cue", "a malformed catalogue number is dropped"},
    {"bad.030.FLAGS_multiple.cue", "FLAGS are ignored"},
    {"bad.031.FLAGS_wrong_place_1.cue", "FLAGS are ignored"},
    {"bad.032.FLAGS_wrong_place_2.cue", "FLAGS are ignored"},
    {"bad.069.nonzero_first_INDEX.cue", "audio before track 1 is a hidden track, not an error"},
    {"bad.070.INDEX_offset_not_ascending_1.cue", "a sub-index out of order is dropped with a notice"},
    {"bad.071.INDEX_offset_not_ascending_2.cue", "a sub-index past the next track's start is dropped"},
    {"bad.110.ISRC_multiple.cue", "a repeated ISRC: the first is kept"},
    {"bad.111.ISRC_wrong_place_1.cue", "an ISRC outside a track is dropped"},
    {"bad.112.ISRC_wrong_place_2.cue", "an ISRC after the track's INDEX is dropped"},
    {"bad.113.ISRC_missing_number.cue", "a malformed ISRC is dropped"},
    {"bad.114.ISRC_invalid_number.cue", "a malformed ISRC is dropped"},
};

TEST(CueCorpus, EverySheetParsesOrIsRefusedWithItsLine) {
  ASSERT_TRUE(fs::is_directory(kCorpus / "cuesheets")) << kCorpus;
  std::vector<fs::path> sheets = CueSheetsUnder(kCorpus / "cuesheets");
  for (const fs::path& sheet : CueSheetsUnder(kCorpus / "images")) sheets.push_back(sheet);
  // Guards against a corpus that is mostly absent, with which the loop below would pass after
  // checking little or nothing.
  ASSERT_GT(sheets.size(), 60u);
  for (const fs::path& sheet : sheets) {
    const std::string name = sheet.filename().string();
    const CueParseResult result = ParseCueSheet(FileText(sheet), {"", sheet.parent_path()});
    if (!result.Ok()) {
      EXPECT_NE(result.error.find(" 行："), std::string::npos) << name << ": " << result.error;
    }
    const bool refusedByName = name.starts_with("bad.") || name.starts_with("bad-msf");
    // The table works both ways: bad.030.FLAGS_multiple.cue is refused by name but listed, so the
    // test fails if the parser starts refusing it. Keys are bare file names, so an entry covers
    // that name in any folder.
    const bool expectRefused = refusedByName && !kAcceptedDespiteTheirName.contains(name);
    EXPECT_EQ(result.Ok(), !expectRefused) << name << ": " << result.error;
  }
}

TEST(CueCorpus, AnEnhancedCdRipKeepsItsAudioTracksAndWindowsPaths) {
  const CueParseResult result = ParseCueSheet(FileText(kCorpus / "cuesheets/whipper/kanye.cue"));
  ASSERT_TRUE(result.Ok()) << result.error;
  const CueSheet& sheet = result.sheet;
  ASSERT_EQ(sheet.tracks.size(), 12u);  // the data track, with no INDEX 01, is left out
  EXPECT_EQ(sheet.disc.title, "808s & Heartbreak");
  EXPECT_EQ(sheet.files.size(), 12u);
  const CueTrack& last = sheet.tracks.back();
  EXPECT_EQ(last.text.title, "Pinocchio Story (Freestyle Live From Singapore)");
  ASSERT_EQ(last.indexes.size(), 2u);
  EXPECT_EQ(last.indexes[0].number, 0);
  // File numbers count from 0, so 11 is the last of the 12 files. The track's INDEX 00 lies in the
  // file before the one where its INDEX 01 starts, which is why each index carries its own file.
  EXPECT_EQ(last.indexes[0].file, 10u);
  EXPECT_EQ(last.indexes[1].file, 11u);
}

}  // namespace
