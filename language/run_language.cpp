/*
 * Chooses between two languages from the locale variables and loads the matching embedded
 * catalogue; the lookup is a parameter, so values need not come from the real environment.
 */
#include "language/run_language.h"

#include <cstdlib>
#include <string_view>

#include "language/catalog.h"

RunLanguage LanguageFromEnvironment(const std::function<const char*(const char*)>& variable) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = variable(name);
    // An empty variable counts as unset, so the next one is asked.
    if (value == nullptr || *value == '\0') continue;
    return std::string_view(value).starts_with("zh") ? RunLanguage::Chinese : RunLanguage::English;
  }
  return RunLanguage::English;
}

RunLanguage LanguageFromEnvironment() {
  return LanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

void ChooseLanguage(RunLanguage language) {
  LoadCatalog(language == RunLanguage::Chinese ? ":/i18n/velbrin_zh_CN.qm" : ":/i18n/velbrin_en.qm");
}
