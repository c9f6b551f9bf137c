#include "tags/text_conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/code_page.h"

namespace {

TEST(TextConversion, WideToUtf8EncodesEachUnitOnItsOwn) {
  const struct {
    std::u16string wide;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"Title", "Title"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\u4E2D", "\xE4\xB8\xAD"},
      {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
      // U+1F600 as a surrogate pair: two 3-byte sequences, not one of 4.
      {u"\xD83D\xDE00", "\xED\xA0\xBD\xED\xB8\x80"},
      {std::u16string(u"ab\0cd", 5), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.utf8;
}

TEST(TextConversion, Utf8ToWideDecodesOneUnitPerSequence) {
  const struct {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"", u""},
      {"Artist 12", u"Artist 12"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE4\xB8\xAD", u"\u4E2D"},
      // A 4-byte lead is read as a 3-byte one: it takes three bytes, and the
      // fourth starts the next sequence (here a stray continuation, 2 bytes).
      {"\xF0\x9F\x98\x80" "A", u"\u07D8\u0001"},
      // Cut short by the end of the text: the conversion ends there.
      {"ab\xE4\xB8", u"ab"},
      {"a\xC3", u"a"},
      {std::string("a\xE4\0\x80\x80", 5), u"a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
}

TEST(TextConversion, AnsiConversionsUseTheTagCodePage) {
  EXPECT_EQ(WideToAnsi(u"\u4E2D"), "\xD6\xD0");
  EXPECT_EQ(AnsiToWide("\xD6\xD0"), u"\u4E2D");
  EXPECT_EQ(AnsiToUtf8("\xD6\xD0"), "\xE4\xB8\xAD");
  EXPECT_EQ(AnsiToUtf8("Pop 1"), "Pop 1");
}

TEST(TextConversion, AnsiConversionsOfMissingTextsAreEmpty) {
  EXPECT_EQ(WideToAnsi({}), "");
  EXPECT_EQ(AnsiToWide({}), u"");
  EXPECT_EQ(AnsiToUtf8({}), "");
}

TEST(TextConversion, WhatTheCodePageLacksBecomesItsDefaultCharacter) {
  // An emoji, Thai, and a surrogate without its partner: none is in GBK.
  EXPECT_EQ(WideToAnsi(u"a\U0001F600b\u0E01c\xD800" u"d"), "a?b?c?d");
}

TEST(TextConversion, FileNamesGoToWideTextAndBackByteForByte) {
  const struct {
    std::string name;
    std::u16string wide;
  } cases[] = {
      {"/tmp/\xE4\xB8\xAD \xF0\x9F\x98\x80.ape", u"/tmp/\u4E2D \U0001F600.ape"},
      // A byte that is no part of well-formed UTF-8 travels as U+DC00 plus the byte.
      {"caf\xE9/x.ape", u"caf\xDCE9/x.ape"},
      {"\xE4\xB8", u"\xDCE4\xDCB8"},                        // a sequence cut short
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                        // an overlong '/'
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},             // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileSystemNameToWide(c.name), c.wide) << c.name;
    EXPECT_EQ(WideToFileSystemName(c.wide), c.name) << c.name;
  }
}

TEST(TextConversion, AWideNameWithAnyOtherLoneSurrogateNamesNoFile) {
  for (const std::u16string& wide : {std::u16string(u"a\xDC00" u"b"), std::u16string(u"a\xD800"),
                                     std::u16string(u"\xDE00\xD83D")}) {
    EXPECT_EQ(WideToFileSystemName(wide), std::nullopt);
  }
}

TEST(TextConversion, TagTextIsCutAfterItsLastWholeCharacter) {
  // "\xD6\xD0" is one GBK character; 0xFF starts none.
  const struct {
    std::string text;
    std::size_t maxBytes;
    std::string kept;
  } cases[] = {
      {"", 30, ""},
      {"abc", 2, "ab"},
      {"\xD6\xD0\xD6\xD0", 4, "\xD6\xD0\xD6\xD0"},
      {"\xD6\xD0\xD6\xD0", 3, "\xD6\xD0"},
      {"a\xD6\xD0", 2, "a"},
      {"\xFF" "ab", 3, "\xFF" "ab"},  // a stray byte is no reason to cut
  };
  for (const auto& c : cases) EXPECT_EQ(CutTagText(c.text, c.maxBytes), c.kept) << c.text << " in " << c.maxBytes;
}

}  // namespace
