/*
 * Finds the number that follows a disc word in a file name. The search walks the name from left to
 * right, tries the words wherever no letter stands just before, skips separators after a word and
 * reads a number or, for a side, a lone letter. The first result above zero ends it.
 */
#include "images/disc_number_in_name.h"

#include <array>
#include <cctype>

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[i]) != word[i]) return false;
  }
  return true;
}

std::string_view AfterSeparators(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '_' || text.front() == '-' || text.front() == '.')) {
    text.remove_prefix(1);
  }
  return text;
}

// One or two digits not followed by another ("CD2000" names no disc).
int NumberAtStart(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  if (digits == 0 || digits > 2) return 0;
  return digits == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
}

// A side is a lone letter ("Side B") or a number.
int SideAtStart(std::string_view text) {
  // "B" gives 'b' - 'a' + 1 = 2; two letters in a row, as in "Both", are a word and name no side.
  if (!text.empty() && IsLetter(text[0]) && (text.size() == 1 || !IsLetter(text[1]))) return Lower(text[0]) - 'a' + 1;
  return NumberAtStart(text);
}

int NumberAfterWord(std::string_view rest, std::string_view word) {
  const std::string_view value = AfterSeparators(rest.substr(word.size()));
  return word == "side" ? SideAtStart(value) : NumberAtStart(value);
}

}  // namespace

int DiscNumberInName(std::string_view name) {
  constexpr std::array<std::string_view, 4> kWords = {"disc", "disk", "side", "cd"};
  for (std::size_t at = 0; at < name.size(); ++at) {
    // Keeps a word from matching inside another: the "cd" in "abcd1" is passed over, while the one
    // in "2_cd1" counts.
    if (at > 0 && IsLetter(name[at - 1])) continue;
    for (std::string_view word : kWords) {
      if (!StartsWithWord(name.substr(at), word)) continue;
      // A zero, as from "CD2000", does not end the search, so a "Disc 2" later in the name is
      // still found.
      if (const int number = NumberAfterWord(name.substr(at), word); number > 0) return number;
    }
  }
  return 0;
}
