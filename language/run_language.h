#pragma once

#include <functional>
#include <string>

// The one language a process speaks: its messages, progress, verdicts,
// reasons and rip log. Chinese under a zh locale, English otherwise.
enum class RunLanguage { Chinese, English };

// The language the environment asks for, in gettext's order: the first of
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set decides; "zh..." is
// Chinese, anything else (C, POSIX, en_US...) English, as is none at all.
RunLanguage LanguageFromEnvironment(const std::function<const char*(const char*)>& variable);
RunLanguage LanguageFromEnvironment();

// Chosen once, at the start of the process, before any text is made.
// Until then every text stays in the language it is written in.
void ChooseLanguage(RunLanguage language);
