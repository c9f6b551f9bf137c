/*
 * Turns an entry's lines into a map of key to text, then builds the release from lookups in that
 * map. Blanks stay in the map and are trimmed only when a value is used, so a space that falls
 * where two pieces of a value meet survives the join.
 */
#include "metadata/xmcd_entry.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr std::string_view kNameSeparator = " / ";
constexpr std::string_view kTrackTitleKey = "TTITLE";

std::string Unescaped(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash that ends the value has nothing to escape and is kept as it stands.
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const char escaped = value[++i];
    // Any other escaped character stands for itself, which is also how a doubled backslash becomes
    // one.
    text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
  }
  return text;
}

// Every key's value, the pieces of a repeated key joined.
std::map<std::string, std::string, std::less<>> Values(std::string_view entry) {
  std::map<std::string, std::string, std::less<>> values;
  while (!entry.empty()) {
    const std::size_t end = std::min(entry.find('\n'), entry.size());
    std::string_view line = entry.substr(0, end);
    // The last line may lack its newline; end is then the size, and the cap keeps end + 1 from
    // passing the end.
    entry.remove_prefix(std::min(end + 1, entry.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    if (line.starts_with('#') || equals == std::string_view::npos) continue;
    // Pieces join with nothing between them: "TTITLE0=Long na" and "TTITLE0=me" give "Long name".
    values[std::string(line.substr(0, equals))] += Unescaped(line.substr(equals + 1));
  }
  return values;
}

// ASCII blanks only: a byte of a UTF-8 character is never one, whatever the locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// "Artist / Title" as artist and title; without the separator, nothing for the artist.
std::pair<std::string, std::string> ArtistAndTitle(std::string_view text) {
  // The first separator splits, so "A / B / C" is artist "A" and title "B / C".
  const std::size_t separator = text.find(kNameSeparator);
  if (separator == std::string_view::npos) return {std::string(), Trimmed(text)};
  return {Trimmed(text.substr(0, separator)), Trimmed(text.substr(separator + kNameSeparator.size()))};
}

bool IsVariousArtists(const std::string& artist) {
  // Only a is folded to lower case, so b has to come from the lower-case literals.
  const auto sameLetters = [](char a, char b) { return a == b || (a >= 'A' && a <= 'Z' && a - 'A' + 'a' == b); };
  return std::ranges::equal(artist, std::string_view("various"), sameLetters) ||
         std::ranges::equal(artist, std::string_view("various artists"), sameLetters);
}

std::vector<std::string> TrackTitles(const std::map<std::string, std::string, std::less<>>& values) {
  std::vector<std::string> titles;
  for (;;) {
    // The count so far is the next number to look up, since the map's order would put TTITLE10
    // before TTITLE2. The first gap ends the list: 0, 1 and 3 give two titles.
    const auto found = values.find(std::string(kTrackTitleKey) + std::to_string(titles.size()));
    if (found == values.end()) return titles;
    titles.push_back(found->second);
  }
}

// The year of an old entry, which has it only in EXTD as "YEAR: 1998".
std::string YearInExtendedData(const std::string& extended) {
  const std::size_t at = extended.find("YEAR:");
  // Five characters hold the blank and four digits: " 1998" is trimmed to "1998".
  return at == std::string::npos ? std::string() : Trimmed(extended.substr(at + 5, 5));
}

}  // namespace

Release ParseXmcdEntry(std::string_view utf8, const std::string& category, const std::string& discId) {
  const auto values = Values(utf8);
  const auto value = [&values](std::string_view key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : Trimmed(found->second);
  };
  Release release;
  release.source = Release::Source::GnuDb;
  release.releaseId = category + "/" + discId;
  auto [artist, title] = ArtistAndTitle(value("DTITLE"));
  // Copies the title, so this has to come before the move below empties it.
  release.artist = artist.empty() ? title : artist;
  release.title = std::move(title);
  release.date = value("DYEAR");
  if (release.date.empty()) release.date = YearInExtendedData(value("EXTD"));
  release.genre = value("DGENRE");
  const std::vector<std::string> titles = TrackTitles(values);
  // all_of is true for an empty list, hence the check that there are titles.
  const bool variousArtists = IsVariousArtists(release.artist) || (!titles.empty() && std::ranges::all_of(titles, [](const std::string& t) {
    return t.find(kNameSeparator) != std::string::npos;
  }));
  for (std::size_t i = 0; i < titles.size(); ++i) {
    ReleaseTrack track;
    track.number = static_cast<int>(i) + 1;
    if (variousArtists) std::tie(track.artist, track.title) = ArtistAndTitle(titles[i]);
    // Serves both a disc of one artist, where nothing was split, and a split that left no title.
    if (track.title.empty()) track.title = Trimmed(titles[i]);
    if (track.artist.empty()) track.artist = release.artist;
    release.tracks.push_back(std::move(track));
  }
  return release;
}
