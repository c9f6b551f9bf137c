/*
 * Runs ParseCueSheet and DecodeText over raw bytes in several encodings and checks the encoding
 * they report, the text they return, or both. SheetText builds a sheet in UTF-8 and Encoded turns
 * it into the bytes under test, while expected strings stay in UTF-8. The later tests take bytes
 * that can be read in more than one way and show what settles them: the files in the folder, a
 * forced encoding, or the text itself.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "images/cue_parser.h"
#include "images/text_decoder.h"
#include "platform/code_page.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

// A sheet of two files with Chinese text everywhere text may be.
std::string SheetText(const std::string& album, const std::string& singer, const std::string& first,
                      const std::string& second) {
  // Each name serves as both the FILE name and the track's title, so one field of a Case checks
  // two places in the parsed sheet.
  return "REM GENRE \"流行\"\r\nPERFORMER \"" + singer + "\"\r\nTITLE \"" + album + "\"\r\n" +
         "FILE \"" + first + ".wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"" + first + "\"\r\n" +
         "    INDEX 01 00:00:00\r\nFILE \"" + second + ".wav\" WAVE\r\n  TRACK 02 AUDIO\r\n    TITLE \"" + second +
         "\"\r\n    INDEX 01 00:00:00\r\n";
}

// The mark goes in front after the conversion, as raw bytes already in the target encoding.
std::string Encoded(const std::string& utf8, const char* encoding, std::string_view byteOrderMark = {}) {
  return std::string(byteOrderMark) + ConvertCodePage(utf8, "UTF-8", encoding);
}

TEST(CueEncoding, TheSheetsOfChineseAlbumsReadRight) {
  struct Case {
    const char* name;
    std::string album, singer, first, second;
    std::string bytes;
    const char* encoding;
  };
  const std::string gbk = SheetText("光辉岁月", "黄家驹", "海阔天空", "真的爱你");
  const std::string big5 = SheetText("淚的小雨", "鄧麗君", "月亮代表我的心", "甜蜜蜜");
  const std::string mixed = SheetText("十一月的萧邦", "周杰伦", "夜曲", "发如雪");
  // The GBK sheet is expected back as GB18030, the superset of GBK. The UTF-32 marks hold zero
  // bytes, so they are passed with their length of 4: as plain literals FF FE 00 00 would end
  // after FF FE, the mark of UTF-16LE, and 00 00 FE FF would be empty.
  const Case cases[] = {
      {"GBK", "光辉岁月", "黄家驹", "海阔天空", "真的爱你", Encoded(gbk, "GBK"), "GB18030"},
      {"Big5", "淚的小雨", "鄧麗君", "月亮代表我的心", "甜蜜蜜", Encoded(big5, "BIG5"), "BIG5"},
      {"UTF-8", "十一月的萧邦", "周杰伦", "夜曲", "发如雪", mixed, "UTF-8"},
      {"UTF-8 BOM", "十一月的萧邦", "周杰伦", "夜曲", "发如雪", "\xEF\xBB\xBF" + mixed, "UTF-8"},
      {"UTF-16LE BOM", "十一月的萧邦", "周杰伦", "夜曲", "发如雪", Encoded(mixed, "UTF-16LE", "\xFF\xFE"), "UTF-16LE"},
      {"UTF-16BE BOM", "淚的小雨", "鄧麗君", "月亮代表我的心", "甜蜜蜜", Encoded(big5, "UTF-16BE", "\xFE\xFF"),
       "UTF-16BE"},
      {"UTF-16LE", "十一月的萧邦", "周杰伦", "夜曲", "发如雪", Encoded(mixed, "UTF-16LE"), "UTF-16LE"},
      {"UTF-16BE", "淚的小雨", "鄧麗君", "月亮代表我的心", "甜蜜蜜", Encoded(big5, "UTF-16BE"), "UTF-16BE"},
      {"UTF-32LE BOM", "十一月的萧邦", "周杰伦", "夜曲", "发如雪",
       Encoded(mixed, "UTF-32LE", std::string_view("\xFF\xFE\0\0", 4)), "UTF-32LE"},
      {"UTF-32BE BOM", "淚的小雨", "鄧麗君", "月亮代表我的心", "甜蜜蜜",
       Encoded(big5, "UTF-32BE", std::string_view("\0\0\xFE\xFF", 4)), "UTF-32BE"},
  };
  for (const Case& c : cases) {
    const CueParseResult result = ParseCueSheet(c.bytes);
    ASSERT_TRUE(result.Ok()) << c.name << ": " << result.error;
    EXPECT_EQ(result.encoding, c.encoding) << c.name;
    const CueSheet& sheet = result.sheet;
    EXPECT_EQ(sheet.disc.title, c.album) << c.name;
    EXPECT_EQ(sheet.disc.performer, c.singer) << c.name;
    EXPECT_EQ(sheet.genre, "流行") << c.name;
    // Ends the test here on a wrong count, because the lines below index both tracks.
    ASSERT_EQ(sheet.tracks.size(), 2u) << c.name;
    EXPECT_EQ(sheet.tracks[0].text.title, c.first) << c.name;
    EXPECT_EQ(sheet.tracks[1].text.title, c.second) << c.name;
    EXPECT_EQ(sheet.files[1].name, c.second + ".wav") << c.name;
  }
}

// GBK bytes of 海阔天空 are also valid Big5 (漆屨毞諾): the characters say
// GBK, but the file in the folder settles it either way.
TEST(CueEncoding, TheFileInTheFolderDecides) {
  const std::string bytes = Encoded("FILE \"海阔天空.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"海阔天空\"\nINDEX 01 00:00:00\n", "GBK");
  // Without a folder the same bytes read as GB18030, so the BIG5 result below can only come from
  // the file in the folder.
  ASSERT_EQ(ParseCueSheet(bytes).encoding, "GB18030");
  struct Case {
    const char* fileInFolder;
    const char* encoding;
    const char* title;
  } cases[] = {{"漆屨毞諾.flac", "BIG5", "漆屨毞諾"}, {"海阔天空.wav", "GB18030", "海阔天空"}};
  for (const Case& c : cases) {
    ScratchFolder folder;
    // The temporary stream closes at the end of this statement, so the file exists before the
    // sheet is parsed. The .flac case also shows that the extension need not match the sheet's
    // .wav.
    std::ofstream(folder / c.fileInFolder) << "audio";
    const CueParseResult result = ParseCueSheet(bytes, {"", folder.Path()});
    EXPECT_EQ(result.encoding, c.encoding) << c.fileInFolder;
    EXPECT_EQ(result.sheet.tracks.at(0).text.title, c.title) << c.fileInFolder;
  }
}

TEST(CueEncoding, AForcedEncodingOverridesDetection) {
  const std::string bytes = Encoded("TITLE \"海阔天空\"\nFILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "GBK");
  // The bytes that detection reads as GB18030 in the test above are read as asked here, although
  // the characters come out wrong.
  const CueParseResult result = ParseCueSheet(bytes, {"BIG5", {}});
  EXPECT_EQ(result.encoding, "BIG5");
  EXPECT_EQ(result.sheet.disc.title, "漆屨毞諾");
  // Bytes the forced encoding cannot read become U+FFFD instead of ending the text.
  EXPECT_EQ(DecodeText("a\xFF" "b", {"UTF-8", {}}).utf8, "a\xEF\xBF\xBD" "b");
  EXPECT_TRUE(IsKnownEncoding("gbk"));
  EXPECT_FALSE(IsKnownEncoding("NO-SUCH-ENCODING"));
}

// Latin-1 text of a European sheet is not read as Chinese, even where its
// bytes happen to be valid GB18030 (F6 74, FC 65).
TEST(CueEncoding, OtherTextFallsBackToUchardetOrLatin1) {
  // The literals are split before the "e" because a hex escape takes in every hex digit that
  // follows: \xFCe would be one escape, not FC and a letter.
  struct Case {
    const char* bytes;
    const char* utf8;
  } cases[] = {{"TITLE \"Caf\xE9 del Mar\"\n", "Caf\xC3\xA9 del Mar"},
               {"PERFORMER \"M\xF6tley Cr\xFC" "e\"\n", "M\xC3\xB6tley Cr\xC3\xBC" "e"}};
  for (const Case& c : cases) {
    const DecodedText text = DecodeText(c.bytes);
    EXPECT_NE(text.utf8.find(c.utf8), std::string::npos) << text.utf8 << " read as " << text.encoding;
  }
}

}  // namespace
