/*
 * Splits a CDDB server's text reply into lines, reads the three-digit code of the first and,
 * depending on that code, collects what follows. The lines are views into the caller's text, but
 * the results are copies, so a parsed reply outlives the text it came from. Query and read replies
 * share the line and code helpers.
 */
#include "metadata/cddb_reply.h"

#include <algorithm>

namespace {

constexpr int kExactMatch = 200;
constexpr int kExactMatches = 210;
constexpr int kInexactMatches = 211;
// The same number as kExactMatches: what 210 means depends on whether a query or a read was sent.
constexpr int kEntryFollows = 210;

// Lines without their CR LF or LF.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // Text without a last LF has end at its size; removing end + 1 would go past it.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// The three digits that start a status line.
std::optional<int> CodeOf(std::string_view statusLine) {
  if (statusLine.size() < 3) return std::nullopt;
  int code = 0;
  for (const char digit : statusLine.substr(0, 3)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    code = code * 10 + (digit - '0');
  }
  return code;
}

// "category discid Artist / Title"
std::optional<CddbMatch> MatchOf(std::string_view line) {
  const std::size_t firstBlank = line.find(' ');
  // With no blank at all, npos + 1 wraps to 0 and this search fails as well; the check below then
  // refuses the line.
  const std::size_t secondBlank = line.find(' ', firstBlank + 1);
  if (firstBlank == std::string_view::npos || firstBlank == 0) return std::nullopt;
  if (secondBlank == std::string_view::npos) {
    return CddbMatch{std::string(line.substr(0, firstBlank)), std::string(line.substr(firstBlank + 1)), {}};
  }
  return CddbMatch{std::string(line.substr(0, firstBlank)),
                   std::string(line.substr(firstBlank + 1, secondBlank - firstBlank - 1)),
                   std::string(line.substr(secondBlank + 1))};
}

}  // namespace

std::optional<CddbQueryReply> CddbQueryReply::Parse(std::string_view reply) {
  const std::vector<std::string_view> lines = Lines(reply);
  const std::optional<int> code = lines.empty() ? std::nullopt : CodeOf(lines.front());
  if (!code) return std::nullopt;
  CddbQueryReply parsed{*code, {}};
  if (*code == kExactMatch) {
    // Drops "200 "; the minimum keeps a bare "200" from making substr throw, and MatchOf then
    // refuses the empty rest.
    if (auto match = MatchOf(lines.front().substr(std::min<std::size_t>(4, lines.front().size())))) {
      parsed.matches.push_back(std::move(*match));
    }
  } else if (*code == kExactMatches || *code == kInexactMatches) {
    // A list cut off before its "." ends with the last line; a line that is no match is passed
    // over.
    for (std::size_t i = 1; i < lines.size() && lines[i] != "."; ++i) {
      if (auto match = MatchOf(lines[i])) parsed.matches.push_back(std::move(*match));
    }
  }
  return parsed;
}

std::optional<std::string> EntryOfCddbReadReply(std::string_view reply) {
  const std::vector<std::string_view> lines = Lines(reply);
  // A missing code compares unequal to any number, so it is refused here too.
  if (lines.empty() || CodeOf(lines.front()) != kEntryFollows) return std::nullopt;
  std::string entry;
  for (std::size_t i = 1; i < lines.size() && lines[i] != "."; ++i) {
    entry += lines[i];
    entry += '\n';
  }
  return entry;
}
