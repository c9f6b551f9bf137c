/*
 * Checks the two steps that produce a message: Translated looks a text up by context and source
 * text, and Substituted fills its numbered markers. The chosen language is state of the whole
 * process, so the cases before and after ChooseLanguage must not share one.
 */
#include "language/translated.h"

#include <gtest/gtest.h>

#include "language/run_language.h"

namespace {

// The text is scanned once. With "%2" as the argument, "%1" becomes "%2" and stays so, and a
// marker whose number exceeds the argument count is kept.
TEST(SubstitutedTest, EachMarkerTakesItsArgumentOnce) {
  const struct {
    const char* text;
    std::vector<std::string> arguments;
    const char* expected;
  } cases[] = {
      {"track %1/%2", {"3", "12"}, "track 3/12"},
      {"完成 %2，失败 %1", {"1", "2"}, "完成 2，失败 1"},
      {"%1%", {" 40"}, " 40%"},
      {"%1 and %1", {"x"}, "x and x"},
      {"an argument %1 is not looked at again", {"%2"}, "an argument %2 is not looked at again"},
      {"%n %t %% stay", {"x"}, "%n %t %% stay"},
      {"%3 without its argument stays", {"x"}, "%3 without its argument stays"},
      {"ends in %", {}, "ends in %"},
  };
  for (const auto& c : cases) EXPECT_EQ(Substituted(c.text, c.arguments), c.expected) << c.text;
}

// Each process chooses once; gtest runs each case in its own process.
TEST(TranslatedTest, UntilALanguageIsChosenTextsStayAsWritten) {
  EXPECT_EQ(Translated("TrackFailure", "磁盘已满"), "磁盘已满");
  EXPECT_EQ(Translated("RipOptions", "--device is required"), "--device is required");
}

// Source texts exist in both languages, so a text already in the chosen one comes back unchanged.
TEST(TranslatedTest, EnglishTranslatesTheChineseTexts) {
  ChooseLanguage(RunLanguage::English);
  EXPECT_EQ(Translated("TrackFailure", "磁盘已满"), "disk full");
  EXPECT_EQ(Translated("RipOptions", "--device is required"), "--device is required");
  EXPECT_EQ(Translated("NoSuchContext", "未知"), "未知") << "a text without a translation stays";
}

TEST(TranslatedTest, ChineseTranslatesTheEnglishTexts) {
  ChooseLanguage(RunLanguage::Chinese);
  EXPECT_EQ(Translated("RipOptions", "--device is required"), "必须指定 --device");
  EXPECT_EQ(Translated("TrackFailure", "磁盘已满"), "磁盘已满");
}

}  // namespace
