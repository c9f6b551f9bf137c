#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One line of a cue sheet: its keyword and what follows it.
struct CueLine {
  int number = 0;          // from 1
  std::string keyword;     // upper case; empty on a blank line
  std::string_view rest;   // after the keyword, spaces trimmed
};

// A line's keyword and rest.
CueLine ParseCueLine(int number, std::string_view text);

// Splits text at CRLF, LF or CR line ends.
std::vector<CueLine> SplitCueLines(std::string_view text);

// A value as cue sheets write it: in double quotes (a missing closing quote
// ends it at the line's end), or bare to the end of the line.
std::string CueValue(std::string_view rest);

// The words of a line's rest; a quoted word may hold spaces.
std::vector<std::string> CueWords(std::string_view rest);

// FILE "name" TYPE, or FILE name with spaces TYPE, or FILE name.
struct CueFileArguments {
  std::string name;
  std::string type;  // upper case; empty when the line gives none
};
CueFileArguments ParseCueFileArguments(std::string_view rest);

// mm:ss:ff as CD frames (75 a second); null when malformed.
std::optional<std::int64_t> ParseCueTime(std::string_view word);

// A decimal number of at most `digits` digits; null when it is not one.
std::optional<int> ParseCueNumber(std::string_view word, std::size_t digits);

// A message about a line of the sheet, which it names: "CUE 第 3 行：…".
std::string CueLineMessage(int line, const std::string& text);
