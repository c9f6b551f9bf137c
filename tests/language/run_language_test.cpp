/*
 * Checks how a language is chosen from locale variables, without touching the real environment of
 * the process. Each table row holds a set of variables and the language expected from it, and a
 * lookup backed by the row's map stands in for the environment. Together the rows fix the order
 * LANGUAGE, LC_ALL, LC_MESSAGES, LANG, with English when the deciding value is not Chinese.
 */
#include "language/run_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

RunLanguage LanguageOf(const std::map<std::string, std::string>& environment) {
  return LanguageFromEnvironment([&](const char* name) -> const char* {
    const auto found = environment.find(name);
    // An absent name gives nullptr, as getenv does, while a variable set to nothing gives an empty
    // string. The pointer stays valid because the caller's map outlives the call.
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(RunLanguageTest, TheFirstVariableSetDecides) {
  using enum RunLanguage;
  const struct {
    const char* name;
    std::map<std::string, std::string> environment;
    RunLanguage language;
  } cases[] = {
      {"nothing set", {}, English},
      {"C", {{"LANG", "C"}}, English},
      {"POSIX", {{"LC_ALL", "POSIX"}}, English},
      {"C.UTF-8", {{"LANG", "C.UTF-8"}}, English},
      {"English", {{"LANG", "en_US.UTF-8"}}, English},
      {"Simplified Chinese", {{"LANG", "zh_CN.UTF-8"}}, Chinese},
      {"Traditional Chinese", {{"LANG", "zh_TW.Big5"}}, Chinese},
      {"a language alone", {{"LANG", "zh"}}, Chinese},
      {"empty values are not set", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, Chinese},
      {"LANGUAGE before LC_ALL", {{"LANGUAGE", "en_GB:zh_CN"}, {"LC_ALL", "zh_CN.UTF-8"}}, English},
      {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "zh_CN.UTF-8"}, {"LC_MESSAGES", "C"}}, Chinese},
      {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, English},
      {"another language", {{"LANG", "de_DE.UTF-8"}}, English},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageOf(c.environment), c.language) << c.name;
}

}  // namespace
