/*
 * Checks the conversion between traditional and simplified Chinese on single titles, on a disc's
 * metadata and by the conversions' short names. A converter is opened for one conversion and can
 * then turn any number of strings. ConvertDiscText applies the same conversion in place, to some
 * of the metadata's fields and not to others.
 */
#include "metadata/chinese_script_converter.h"

#include <gtest/gtest.h>

namespace {

using Conversion = ScriptConversion;

TEST(ChineseScriptConverter, ConvertsATableOfTitlesCharacterByCharacter) {
  struct Case {
    const char* name;
    Conversion conversion;
    // Input first, expected text second. Equal pairs show that characters common to both scripts,
    // and Latin text, pass unchanged. 头发 has to give 頭髮 and not 頭發, as 发 stands for two
    // traditional characters. 里面 ends in a different form for Taiwan than for Hong Kong.
    std::vector<std::pair<std::string, std::string>> titles;
  } cases[] = {
      {"t2s", Conversion::TraditionalToSimplified,
       {{"張學友", "张学友"}, {"十一月的蕭邦", "十一月的萧邦"}, {"後來", "后来"}, {"頭髮亂了", "头发乱了"},
        // No Taiwanese words become mainland ones: characters only.
        {"滑鼠與軟體", "滑鼠与软体"}, {"Track 01 (Live)", "Track 01 (Live)"}}},
      {"s2t", Conversion::SimplifiedToTraditional,
       {{"周华健", "周華健"}, {"一路向北", "一路向北"}, {"后来", "後來"}, {"头发", "頭髮"}}},
      // The regional tables pick each region's form of a character.
      {"s2tw", Conversion::SimplifiedToTaiwan, {{"软件", "軟件"}, {"里面", "裡面"}}},
      {"s2hk", Conversion::SimplifiedToHongKong, {{"里面", "裏面"}, {"周华健", "周華健"}}},
  };
  for (const Case& c : cases) {
    const ChineseScriptConverter converter = ChineseScriptConverter::Open(c.conversion);
    // Without an open converter the titles below would prove nothing, so the test ends here and
    // gives the converter's own reason.
    ASSERT_TRUE(converter.IsOpen()) << c.name << ": " << converter.Problem();
    for (const auto& [from, to] : c.titles) EXPECT_EQ(converter.Convert(from), to) << c.name << ": " << from;
  }
}

TEST(ChineseScriptConverter, ConvertsWhatTheGridShows) {
  DiscMetadata text;
  text.albumTitle = "十一月的蕭邦";
  text.performer = "周杰倫";
  text.genre = "華語流行";
  text.tracks = {{"夜曲", "周杰倫", "方文山", ""}, {"髮如雪", "", "", "TWK970500101"}};
  ChineseScriptConverter::Open(Conversion::TraditionalToSimplified).ConvertDiscText(text);
  EXPECT_EQ(text.albumTitle, "十一月的萧邦");
  EXPECT_EQ(text.performer, "周杰伦");
  EXPECT_EQ(text.tracks[0].title, "夜曲");
  EXPECT_EQ(text.tracks[0].performer, "周杰伦");
  EXPECT_EQ(text.tracks[1].title, "发如雪");
  EXPECT_EQ(text.genre, "華語流行") << "not a field of the grid";
  EXPECT_EQ(text.tracks[0].songwriter, "方文山");
}

TEST(ChineseScriptConverter, KnowsTheFourConversionsByName) {
  for (const char* name : {"t2s", "s2t", "s2tw", "s2hk"}) {
    const std::optional<Conversion> conversion = ParseScriptConversion(name);
    ASSERT_TRUE(conversion.has_value()) << name;
    // The name has to survive the way there and back, so parsing and naming cannot drift apart.
    EXPECT_STREQ(ScriptConversionName(*conversion), name);
  }
  // Names match in full and by case: "s2twp" is refused although it begins with a known name, and
  // so is "T2S".
  for (const char* name : {"", "s2twp", "T2S", "tw2s"}) EXPECT_EQ(ParseScriptConversion(name), std::nullopt) << name;
}

}  // namespace
