/*
 * Pins down what ParseCueSheet makes of a sheet's text: the CueSheet, the notices about what was
 * left out, and the error that refuses it. Sheets that must parse mostly go through Parsed, while
 * tests of errors and notices look at the whole result. Times are compared in frames, 75 to the
 * second, which Frames works out from minutes, seconds and frames. The tests move from plain
 * fields to refusals, and then to irregular sheets that are still accepted with tracks or indexes
 * dropped, moved or renumbered.
 */
#include "images/cue_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the caller still gets the sheet and goes on, so check sizes with ASSERT before indexing into it.
CueSheet Parsed(std::string_view text) {
  CueParseResult result = ParseCueSheet(text);
  EXPECT_TRUE(result.Ok()) << result.error;
  return result.sheet;
}

// For example, 03:58:12 is (3 * 60 + 58) * 75 + 12 = 17862.
constexpr std::int64_t Frames(int minutes, int seconds, int frames) { return (minutes * 60 + seconds) * 75 + frames; }

TEST(CueParser, OneFilePerTrackWithEachPregapInTheFileBefore) {
  // Track 02 opens in the first file with its INDEX 00 and goes on in the second, so the FILE line
  // falls inside a track. An INDEX belongs to the latest FILE line above it, not to the file in
  // which its TRACK line stands.
  const CueSheet sheet = Parsed(
      "REM GENRE \"Pop Rock\"\r\n"
      "REM DATE 1993\r\n"
      "REM DISCID 8A0B6D0C\r\n"
      "REM COMMENT \"ExactAudioCopy v1.0\"\r\n"
      "CATALOG 0602517642256\r\n"
      "PERFORMER \"Beyond\"\r\n"
      "TITLE Rock and Roll\r\n"
      "FILE \"01 - One.flac\" WAVE\r\n"
      "  TRACK 01 AUDIO\r\n"
      "    TITLE \"One\"\r\n"
      "    SONGWRITER \"Wong\"\r\n"
      "    ISRC HKA-119-30-0001\r\n"
      "    FLAGS DCP\r\n"
      "    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n"
      "    TITLE \"Two\"\r\n"
      "    PERFORMER \"Guest\"\r\n"
      "    INDEX 00 03:58:12\r\n"
      "FILE \"02 - Two.flac\" WAVE\r\n"
      "    INDEX 01 00:00:00\r\n"
      "    INDEX 02 01:00:00\r\n");
  EXPECT_EQ(sheet.genre, "Pop Rock");
  EXPECT_EQ(sheet.date, "1993");
  EXPECT_EQ(sheet.discId, "8A0B6D0C");
  EXPECT_EQ(sheet.comment, "ExactAudioCopy v1.0");
  EXPECT_EQ(sheet.catalog, "0602517642256");
  EXPECT_EQ(sheet.disc.performer, "Beyond");
  EXPECT_EQ(sheet.disc.title, "Rock and Roll");
  ASSERT_EQ(sheet.files.size(), 2u);
  EXPECT_EQ(sheet.files[0].name, "01 - One.flac");
  EXPECT_EQ(sheet.files[0].type, "WAVE");
  ASSERT_EQ(sheet.tracks.size(), 2u);
  EXPECT_EQ(sheet.tracks[0].text.title, "One");
  EXPECT_EQ(sheet.tracks[0].text.songwriter, "Wong");
  // A track without a PERFORMER of its own stays empty; the album's "Beyond" is not copied into
  // it.
  EXPECT_EQ(sheet.tracks[0].text.performer, "");
  // The hyphens are taken out, which leaves the 12 characters of an ISRC.
  EXPECT_EQ(sheet.tracks[0].isrc, "HKA119300001");
  EXPECT_EQ(sheet.tracks[1].text.performer, "Guest");
  // The line of the TRACK command, counted from 1 with the REM lines included.
  EXPECT_EQ(sheet.tracks[1].sheetLine, 15);
  const std::vector<CueIndex>& indexes = sheet.tracks[1].indexes;
  ASSERT_EQ(indexes.size(), 3u);
  EXPECT_EQ(indexes[0].number, 0);
  EXPECT_EQ(indexes[0].file, 0u);
  EXPECT_EQ(indexes[0].frame, Frames(3, 58, 12));
  EXPECT_EQ(indexes[1].file, 1u);
  // The time goes from 03:58:12 back to 0 without a refusal, because this INDEX is in another
  // file.
  EXPECT_EQ(indexes[1].frame, 0);
  EXPECT_EQ(indexes[2].frame, Frames(1, 0, 0));
}

TEST(CueParser, LineEndsGapsUnquotedNamesAndDataTracks) {
  for (const char* end : {"\n", "\r", "\r\n"}) {
    std::string text;
    // Keywords in lower case, a track number and times without leading zeros, and names without
    // quotes must all read like the usual form.
    for (const char* line : {"file My Album.ape WAVE", "track 1 audio", "title Song With Spaces", "pregap 00:02:00",
                             "index 1 0:00:00", "postgap 00:01:74", "TRACK 02 MODE1/2352", "INDEX 01 70:12:05"}) {
      text += std::string(line) + end;
    }
    const CueSheet sheet = Parsed(text);
    // Prints the character code, as the line end itself would not show: 10 for \n, 13 for both \r
    // and \r\n.
    ASSERT_EQ(sheet.files.size(), 1u) << "line end " << int(end[0]);
    EXPECT_EQ(sheet.files[0].name, "My Album.ape");
    ASSERT_EQ(sheet.tracks.size(), 2u);
    EXPECT_EQ(sheet.tracks[0].text.title, "Song With Spaces");
    // Two seconds are 2 * 75 = 150 frames; the postgap of 00:01:74 is 75 + 74 = 149.
    EXPECT_EQ(sheet.tracks[0].pregapFrames, 150);
    EXPECT_EQ(sheet.tracks[0].postgapFrames, 149);
    EXPECT_TRUE(sheet.tracks[0].isAudio);
    // A data track whose INDEX 01 lies in the same file as the audio stays in the list of tracks
    // and is only marked as not audio.
    EXPECT_FALSE(sheet.tracks[1].isAudio);
    EXPECT_EQ(sheet.tracks[1].indexes[0].frame, Frames(70, 12, 5));
  }
}

TEST(CueParser, FileNamesAndTypes) {
  // Without quotes the name may hold spaces and the type is the last word, as in "a b.mp3 MP3".
  // The type comes back in capitals, or empty when the line gives none. A missing closing quote is
  // forgiven, and backslashes are kept as they stand.
  struct Case {
    const char* line;
    const char* name;
    const char* type;
  } cases[] = {
      {"FILE \"a b.wav\" WAVE", "a b.wav", "WAVE"},
      {"FILE \"专辑 (2001).ape\" wave", "专辑 (2001).ape", "WAVE"},
      {"FILE a b.mp3 MP3", "a b.mp3", "MP3"},
      {"FILE album.flac", "album.flac", ""},
      {"FILE \"unclosed.wav", "unclosed.wav", ""},
      {"FILE \"C:\\Music\\x.wav\" WAVE", "C:\\Music\\x.wav", "WAVE"},
  };
  for (const Case& c : cases) {
    // The added track and INDEX 01 are needed because a sheet without tracks, or a track without
    // INDEX 01, is refused.
    const CueSheet sheet = Parsed(std::string(c.line) + "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    ASSERT_EQ(sheet.files.size(), 1u) << c.line;
    EXPECT_EQ(sheet.files[0].name, c.name) << c.line;
    EXPECT_EQ(sheet.files[0].type, c.type) << c.line;
  }
}

// Defects in fields that are only shown cost the field, not the album.
TEST(CueParser, MalformedCatalogAndIsrcAreDropped) {
  // The catalog number is too short and so is the first ISRC; both come back empty and the sheet
  // still parses.
  const CueSheet sheet = Parsed(
      "CATALOG 12345\nFILE a.wav WAVE\nTRACK 01 AUDIO\nISRC TOO-SHORT\nINDEX 01 00:00:00\n"
      "TRACK 02 AUDIO\nISRC ABCDE1234567\nISRC ABCDE7654321\nINDEX 01 01:00:00\n");
  EXPECT_EQ(sheet.catalog, "");
  EXPECT_EQ(sheet.tracks[0].isrc, "");
  // Of two well-formed ISRC lines in one track the first is kept.
  EXPECT_EQ(sheet.tracks[1].isrc, "ABCDE1234567");
}

TEST(CueParser, RefusalsNameTheirLine) {
  struct Case {
    const char* sheet;
    const char* message;
  } cases[] = {
      {"", "第 1 行：整个CUE中没有音轨"},
      {"REM only\nFILE a.wav WAVE\n", "第 2 行：整个CUE中没有音轨"},
      {"FILE a.wav WAVE\nINDEX 01 00:00:00\n", "第 2 行：INDEX 不在任何 TRACK 之内"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 01 01:00:00\n",
       "第 4 行：音轨号应为 02，却是 03"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:10:00\nTRACK 02 AUDIO\nINDEX 01 00:09:74\n",
       "第 5 行：INDEX 时间早于同一文件中的前一个 INDEX"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:10:00\nTRACK 02 AUDIO\nINDEX 00 00:09:00\n",
       "第 5 行：INDEX 时间早于"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:10:00\nTRACK 02 AUDIO\nINDEX 01 00:10:00\n",
       "第 5 行：音轨长度为零"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:60:00\n", "第 3 行：时间格式无效：00:60:00"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", "第 3 行：时间格式无效"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 1:2\n", "第 3 行：时间格式无效"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nPREGAP soon\nINDEX 01 00:00:00\n", "第 3 行：PREGAP 的时间无效"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:02:00\n",
       "第 2 行：音轨 01 没有 INDEX 01"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 03 00:01:00\n", "第 4 行：INDEX 应为 02，却是 03"},
      {"FILE a.wav WAVE\nTRACK 100 AUDIO\n", "第 2 行：TRACK 的音轨号无效：100"},
      {"FILE a.wav WAVE\nTRACK 01\n", "第 2 行：TRACK 缺少类型"},
      {"FILE \"\" WAVE\n", "第 1 行：FILE 缺少文件名"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 01 AUDIO\nINDEX 01 01:00:00\n",
       "第 4 行：音轨号应为 02，却是 01"},
      {"FILE a.wav WAVE\nTRACK 01 MODE1/2352\n", "第 2 行：音轨 01 没有 INDEX 01"},
      // Data tracks alone are kept, so each must start somewhere.
      {"TRACK 01 MODE1/2352\nTRACK 02 MODE1/2352\nINDEX 01 00:00:02\nTRACK 03 MODE1/2352\nINDEX 01 00:00:06\n",
       "第 1 行：音轨 01 没有 INDEX 01"},
  };
  for (const Case& c : cases) {
    const CueParseResult result = ParseCueSheet(c.sheet);
    EXPECT_THAT(result.error, HasSubstr(c.message)) << c.sheet;
  }
}

// The time runs backwards only within one file: a new FILE starts again at 0.
TEST(CueParser, IndexTimesRestartInEachFile) {
  // If times were compared across files, two INDEX 01 at 0 would look like a track of zero length,
  // which is refused.
  const CueSheet sheet = Parsed(
      "FILE 1.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
      "FILE 2.wav WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
  ASSERT_EQ(sheet.tracks.size(), 2u);
  EXPECT_EQ(sheet.tracks[1].indexes[0].file, 1u);
}

std::vector<int> TrackNumbers(const CueSheet& sheet) {
  std::vector<int> numbers;
  for (const CueTrack& track : sheet.tracks) numbers.push_back(track.number);
  return numbers;
}

// An Enhanced CD ripped with its data track first: the data is in no file
// here, so the track is left out and the audio starts with track 02.
TEST(CueParser, ADataTrackFirstWithoutItsDataIsLeftOut) {
  const std::string audio =
      "FILE \"album.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n"
      "  TRACK 03 AUDIO\n    INDEX 01 01:00:00\n";
  // The data track comes with no FILE, with a data file and an INDEX 01, and with a data file but
  // no INDEX. The last would be refused as a track without INDEX 01 if it were not left out.
  for (const char* data : {"  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n",
                           "FILE \"<Filename>.iso\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n",
                           "FILE \"Data.ISO\" BINARY\n  TRACK 01 MODE2/2352\n"}) {
    const CueParseResult result = ParseCueSheet(data + audio);
    ASSERT_TRUE(result.Ok()) << data << result.error;
    EXPECT_THAT(TrackNumbers(result.sheet), ElementsAre(2, 3)) << data;
    // The data file's entry goes together with its track, so album.wav becomes file 0.
    ASSERT_EQ(result.sheet.files.size(), 1u) << data;
    EXPECT_EQ(result.sheet.files[0].name, "album.wav");
    EXPECT_EQ(result.sheet.tracks[0].indexes.at(1).frame, Frames(0, 2, 0));
    EXPECT_THAT(result.notices, ElementsAre(AllOf(HasSubstr("行：音轨 01"), HasSubstr("数据轨")))) << data;
  }
}

// The same disc's data track last, its INDEX 01 in a data file: only its
// INDEX 00 is kept, where the audio before it ends.
TEST(CueParser, AFinalDataTrackInADataFileKeepsOnlyItsPregap) {
  const CueParseResult result = ParseCueSheet(
      "FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 MODE1/2352\nINDEX 00 03:00:00\n"
      "FILE \"<Filename>.iso\" BINARY\nINDEX 01 00:00:00\n");
  ASSERT_TRUE(result.Ok()) << result.error;
  // The data track is moved from the list of tracks to finalDataTrack, and its data file is not
  // listed.
  EXPECT_EQ(result.sheet.tracks.size(), 1u);
  EXPECT_EQ(result.sheet.files.size(), 1u);
  ASSERT_TRUE(result.sheet.finalDataTrack.has_value());
  ASSERT_EQ(result.sheet.finalDataTrack->indexes.size(), 1u);
  EXPECT_EQ(result.sheet.finalDataTrack->indexes[0].number, 0);
  // This is 180 * 75 = 13500, the frame at which track 01 has to end.
  EXPECT_EQ(result.sheet.finalDataTrack->indexes[0].frame, Frames(3, 0, 0));
}

// Only INDEX 00 and 01 place tracks: a later index out of order is dropped
// with a notice naming its line, one in order is kept.
TEST(CueParser, SubIndexesOutOfOrderAreDroppedAndTold) {
  struct Case {
    const char* sheet;
    std::vector<int> firstTrackIndexes;
    const char* notice;
  } cases[] = {
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 02 00:02:00\nINDEX 03 00:01:74\n"
       "TRACK 02 AUDIO\nINDEX 01 00:03:00\n",
       {1, 2}, "第 5 行：INDEX 03 早于"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 02 00:02:00\n"
       "TRACK 02 AUDIO\nINDEX 00 00:01:00\nINDEX 01 00:01:74\n",
       {1}, "第 4 行：INDEX 02 晚于下一音轨的开始"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 02 00:01:00\nINDEX 03 00:01:00\n"
       "TRACK 02 AUDIO\nINDEX 01 00:02:00\n",
       {1, 2, 3}, nullptr},
  };
  for (const Case& c : cases) {
    const CueParseResult result = ParseCueSheet(c.sheet);
    ASSERT_TRUE(result.Ok()) << c.sheet << result.error;
    std::vector<int> numbers;
    for (const CueIndex& index : result.sheet.tracks[0].indexes) numbers.push_back(index.number);
    EXPECT_EQ(numbers, c.firstTrackIndexes) << c.sheet;
    // Dropping an index of the first track must leave the next track's INDEX 01 in place.
    EXPECT_EQ(result.sheet.tracks[1].indexes.back().number, 1) << c.sheet;
    // A null notice means that none is expected; it must not reach HasSubstr, which would build a
    // string from it.
    if (c.notice == nullptr) {
      EXPECT_TRUE(result.notices.empty()) << c.sheet;
    } else {
      EXPECT_THAT(result.notices, ElementsAre(HasSubstr(c.notice))) << c.sheet;
    }
  }
}

// Sides of a record or discs of a set in one sheet, numbered from 01 in each
// FILE: numbered on in order, each with the disc its file's name gives.
TEST(CueParser, TrackNumbersThatRestartInEachFileRunOn) {
  // The disc is 0 for names that give none, yet the numbers still run on: numbering depends on the
  // restart, not on the names.
  struct Case {
    const char* first;
    const char* second;
    std::vector<int> discs;
  } cases[] = {
      {"Album CD1.flac", "Album CD2.flac", {1, 1, 2, 2}},
      {"Disk 1.wav", "Disk 2.wav", {1, 1, 2, 2}},
      {"LP - Side A.flac", "LP - Side B.flac", {1, 1, 2, 2}},
      {"first.flac", "second.flac", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const char* file : {c.first, c.second}) {
      text += std::string("FILE \"") + file + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" +
              "  TRACK 02 AUDIO\n    INDEX 01 02:00:00\n";
    }
    const CueSheet sheet = Parsed(text);
    EXPECT_THAT(TrackNumbers(sheet), ElementsAre(1, 2, 3, 4)) << c.first;
    std::vector<int> discs;
    for (const CueTrack& track : sheet.tracks) discs.push_back(track.discNumber);
    EXPECT_EQ(discs, c.discs) << c.first;
    // The third track was TRACK 01 of the second file; its new number does not change the file it
    // points to.
    EXPECT_EQ(sheet.tracks[2].indexes[0].file, 1u);
  }
}

// A disc holds at most 99 tracks: more FILE lines, or numbers that run on
// past 99, are refused at the line that passes the bound.
TEST(CueParser, NoMoreFilesOrTracksThanADiscHolds) {
  // The FILE lines are counted, not distinct names, and the hundredth is refused before any track
  // is read.
  std::string files;
  for (int f = 0; f < 100; ++f) files += "FILE a.mp3 MP3\n";
  EXPECT_THAT(ParseCueSheet(files + "TRACK 01 AUDIO\nINDEX 01 00:00:00\n").error, HasSubstr("第 100 行：FILE 超过 99 个"));

  std::string sides;
  for (int side = 0; side < 2; ++side) {
    sides += "FILE side.wav WAVE\n";
    for (int t = 1; t <= 50; ++t) {
      sides += "TRACK " + std::to_string(t) + " AUDIO\nINDEX 01 " + std::to_string(t) + ":00:00\n";
    }
  }
  const CueParseResult result = ParseCueSheet(sides);
  EXPECT_THAT(result.error, HasSubstr("第 201 行：音轨超过 99 个"));
}

}  // namespace
