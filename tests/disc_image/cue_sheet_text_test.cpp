// The text of an image's cue sheet, line by line: what burning programs and
// our own reader take in. Each case is a sheet and the text it must give.
#include <gtest/gtest.h>

#include "disc_image/cue_sheet_text.h"

namespace {

// The name also becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct SheetCase {
  const char* name;
  ImageSheet sheet;
  const char* text;
};

// GoogleTest finds this by argument type and prints the name in place of the struct's raw bytes.
void PrintTo(const SheetCase& c, std::ostream* out) { *out << c.name; }

// Leaves isAudio at its default, which the AUDIO lines expected below rely on.
ImageSheetTrack Audio(int number, std::vector<ImageSheetIndex> indexes) {
  ImageSheetTrack track;
  track.number = number;
  track.indexes = std::move(indexes);
  return track;
}

ImageSheetTrack Data(int number, ImageSheetIndex index) {
  ImageSheetTrack track = Audio(number, {index});
  track.isAudio = false;
  return track;
}

// The fields are set in another order than the text lists them, so the expected lines pin the
// writer's own order.
SheetCase EveryField() {
  ImageSheet sheet;
  sheet.audioFileName = "光辉岁月.flac";
  sheet.catalog = "4988006123456";
  sheet.title = "光辉岁月";
  sheet.performer = "Beyond";
  sheet.date = "1991";
  sheet.genre = "Hong Kong Rock";
  sheet.discId = "1E02A503";
  sheet.comment = "Velbrin 1.0.0";
  // Positions count sectors, 75 to the second: 75 gives 00:01:00.
  ImageSheetTrack first = Audio(1, {{0, 0}, {1, 75}});
  first.title = "海阔天空";
  first.performer = "黄家驹";
  first.isrc = "HKA019100001";
  // Has no title, performer or ISRC, and the text has no line for them: an empty field is left
  // out, not written as empty quotes.
  ImageSheetTrack second = Audio(2, {{1, 225}, {2, 300}});
  second.preEmphasis = true;
  second.copyPermitted = true;
  // The flags come out as DCP 4CH PRE, whatever the order they are set in here.
  second.fourChannel = true;
  // 4500 sectors are 60 seconds, so 4512 gives 01:00:12. This data track follows the audio and
  // stays under the FILE line.
  sheet.tracks = {first, second, Data(3, {0, 4500 + 12})};
  return {"EveryField", sheet,
          "REM GENRE \"Hong Kong Rock\"\r\n"
          "REM DATE 1991\r\n"
          "REM DISCID 1E02A503\r\n"
          "REM COMMENT \"Velbrin 1.0.0\"\r\n"
          "CATALOG 4988006123456\r\n"
          "PERFORMER \"Beyond\"\r\n"
          "TITLE \"光辉岁月\"\r\n"
          "FILE \"光辉岁月.flac\" WAVE\r\n"
          "  TRACK 01 AUDIO\r\n"
          "    TITLE \"海阔天空\"\r\n"
          "    PERFORMER \"黄家驹\"\r\n"
          "    ISRC HKA019100001\r\n"
          "    INDEX 00 00:00:00\r\n"
          "    INDEX 01 00:01:00\r\n"
          "  TRACK 02 AUDIO\r\n"
          "    FLAGS DCP 4CH PRE\r\n"
          "    INDEX 01 00:03:00\r\n"
          "    INDEX 02 00:04:00\r\n"
          "  TRACK 03 MODE1/2352\r\n"
          "    INDEX 00 01:00:12\r\n"};
}

// A quote would end the text early and a line break start a line of its own.
SheetCase QuotesAndBreaks() {
  ImageSheet sheet;
  sheet.audioFileName = "a.ape";
  sheet.title = "The \"Best\"\nOf";
  ImageSheetTrack track = Audio(1, {{1, 0}});
  // The carriage return at the end becomes a space that is kept, not trimmed: the expected title
  // ends in a space before its closing quote.
  track.title = "say \"hi\"\r";
  sheet.tracks = {track};
  return {"QuotesAndBreaks", sheet,
          "TITLE \"The 'Best' Of\"\r\n"
          "FILE \"a.ape\" WAVE\r\n"
          "  TRACK 01 AUDIO\r\n"
          "    TITLE \"say 'hi' \"\r\n"
          "    INDEX 01 00:00:00\r\n"};
}

// A mixed-mode disc: its data track has no file here, so it comes first.
SheetCase DataTrackBeforeTheAudio() {
  ImageSheet sheet;
  sheet.audioFileName = "a.flac";
  // Each track counts from 0 here, and the FILE line is expected just before the first audio
  // track, not at the top.
  sheet.tracks = {Data(1, {1, 0}), Audio(2, {{1, 0}})};
  return {"DataTrackBeforeTheAudio", sheet,
          "  TRACK 01 MODE1/2352\r\n"
          "    INDEX 01 00:00:00\r\n"
          "FILE \"a.flac\" WAVE\r\n"
          "  TRACK 02 AUDIO\r\n"
          "    INDEX 01 00:00:00\r\n"};
}

class CueSheetTextTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(CueSheetTextTest, WritesTheSheetsLines) {
  const SheetCase& c = GetParam();
  EXPECT_EQ(CueSheetText(c.sheet), c.text);
  // The file is the same text after a UTF-8 byte order mark; CueSheetText itself gives none.
  EXPECT_EQ(CueSheetFileBytes(c.sheet), std::string("\xEF\xBB\xBF") + c.text);
}

// A new case function runs only once it is listed in Values. The lambda names each test after its
// case instead of its index.
INSTANTIATE_TEST_SUITE_P(Sheets, CueSheetTextTest,
                         ::testing::Values(EveryField(), QuotesAndBreaks(), DataTrackBeforeTheAudio()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
