#pragma once

#include <vector>
#include <string>

// A text of the program in the run's language (language/run_language.h).
// The source is the text as the code writes it; context groups the texts
// of one part. The translations find these calls by their name (lupdate's
// alias of QCoreApplication::translate), so both arguments are literals.
std::string Translated(const char* context, const char* source);

// The text with %1, %2 ... %9 replaced by the arguments in that order, as
// translations may move them; a replaced argument is not looked at again.
std::string Substituted(const std::string& text, const std::vector<std::string>& arguments);
