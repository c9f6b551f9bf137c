/*
 * Breaks cue sheet text into numbered lines, and the rest of a line into values, words, file
 * arguments, numbers and times. SplitCueLines hands each line to ParseCueLine, whose result still
 * points into the caller's text; the other parsers work on that rest. Malformed numbers and times
 * give null, while a missing closing quote is tolerated.
 */
#include "images/cue_line.h"

#include <algorithm>
#include <cctype>

#include "language/translated.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  return upper;
}

// A FILE type is one bare word such as WAVE or MP3, never a file name.
bool LooksLikeType(std::string_view word) {
  return !word.empty() && word.front() != '"' &&
         std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

CueLine ParseCueLine(int number, std::string_view text) {
  text = Trim(text);
  // A line with no space after its keyword yields the end of the text here, leaving the rest
  // empty.
  const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
  return {number, Upper(text.substr(0, end)), Trim(text.substr(end))};
}

// The returned lines hold views into text, so its buffer must outlive them. Blank lines are kept
// to make the numbers agree with the sheet.
std::vector<CueLine> SplitCueLines(std::string_view text) {
  std::vector<CueLine> lines;
  int number = 1;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    lines.push_back(ParseCueLine(number++, text.substr(0, end)));
    std::size_t next = end + 1;
    // CRLF is skipped as one line end; otherwise each would add a blank line and shift the later
    // numbers.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++next;
    text.remove_prefix(std::min(next, text.size()));
  }
  return lines;
}

std::string CueValue(std::string_view rest) {
  if (rest.empty() || rest.front() != '"') return std::string(rest);
  rest.remove_prefix(1);
  return std::string(rest.substr(0, rest.find('"')));
}

std::vector<std::string> CueWords(std::string_view rest) {
  std::vector<std::string> words;
  while (!(rest = Trim(rest)).empty()) {
    if (rest.front() == '"') {
      // Without a closing quote, close is the text's size, so the word runs to the end and the
      // removal below is capped there.
      const std::size_t close = std::min(rest.find('"', 1), rest.size());
      words.emplace_back(rest.substr(1, close - 1));
      rest.remove_prefix(std::min(close + 1, rest.size()));
    } else {
      const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
      words.emplace_back(rest.substr(0, end));
      rest.remove_prefix(end);
    }
  }
  return words;
}

CueFileArguments ParseCueFileArguments(std::string_view rest) {
  if (!rest.empty() && rest.front() == '"') {
    const std::size_t close = std::min(rest.find('"', 1), rest.size());
    const std::string_view after = Trim(rest.substr(std::min(close + 1, rest.size())));
    return {std::string(rest.substr(1, close - 1)), Upper(after)};
  }
  const std::size_t lastSpace = rest.find_last_of(" \t");
  // In "My Album.wav WAVE" the last word passes as a type; in "My Album.wav" the dot in the last
  // word rules it out, and the whole rest is the name.
  if (lastSpace != std::string_view::npos && LooksLikeType(rest.substr(lastSpace + 1))) {
    return {std::string(Trim(rest.substr(0, lastSpace))), Upper(rest.substr(lastSpace + 1))};
  }
  return {std::string(rest), {}};
}

std::optional<int> ParseCueNumber(std::string_view word, std::size_t digits) {
  // The digit limit also keeps value within int, so callers must not pass more than 9. Signs and
  // spaces are refused.
  if (word.empty() || word.size() > digits) return std::nullopt;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<std::int64_t> ParseCueTime(std::string_view word) {
  const std::size_t first = word.find(':');
  const std::size_t second = first == std::string_view::npos ? first : word.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto minutes = ParseCueNumber(word.substr(0, first), 6);
  const auto seconds = ParseCueNumber(word.substr(first + 1, second - first - 1), 2);
  const auto frames = ParseCueNumber(word.substr(second + 1), 2);
  if (!minutes || !seconds || !frames || *seconds >= 60 || *frames >= 75) return std::nullopt;
  // "03:25:40" gives (3 * 60 + 25) * 75 + 40 = 15415 frames. Six-digit minutes could overflow 32
  // bits, hence the wider type.
  return (static_cast<std::int64_t>(*minutes) * 60 + *seconds) * 75 + *frames;
}

std::string CueLineMessage(int line, const std::string& text) {
  return Substituted(Translated("CueSheet", "CUE 第 %1 行：%2"), {std::to_string(line), text});
}
