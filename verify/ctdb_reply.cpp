/*
 * Reads the entries out of a CUETools database reply by scanning the text, without an XML parser,
 * and writes a table of contents in the database's form. ParseCtdbReply finds each entry element,
 * AttributesFrom collects its attributes and EntryOf turns them into a CtdbEntry. One entry that
 * EntryOf refuses makes the whole reply come to nothing.
 */
#include "verify/ctdb_reply.h"

#include <charconv>
#include <map>
#include <sstream>

namespace {

using Attributes = std::map<std::string, std::string, std::less<>>;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The attributes of the element whose name ends at `at`, up to its ">".
Attributes AttributesFrom(std::string_view xml, std::size_t at) {
  Attributes attributes;
  while (at < xml.size()) {
    while (at < xml.size() && IsSpace(xml[at])) ++at;
    const std::size_t equals = xml.find('=', at);
    // The end of the element is looked for only where a name would begin, so "/" and ">" may stand
    // inside a quoted value.
    if (at >= xml.size() || xml[at] == '/' || xml[at] == '>' || equals == std::string_view::npos) break;
    std::string_view name = xml.substr(at, equals - at);
    while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
    const std::size_t open = xml.find_first_of("\"'", equals);
    if (open == std::string_view::npos) break;
    // The closing quote must be the kind that opened, so a value in double quotes may hold a
    // single one.
    const std::size_t close = xml.find(xml[open], open + 1);
    if (close == std::string_view::npos) break;
    // Of two attributes with one name the first is kept.
    attributes.emplace(name, xml.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return attributes;
}

template <typename T>
std::optional<T> Number(const Attributes& attributes, std::string_view name, int base) {
  const auto found = attributes.find(name);
  if (found == attributes.end()) return std::nullopt;
  const std::string& text = found->second;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be a number: "12x" in base 10 stops early and is refused, as is one too
  // large for T.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::vector<std::uint32_t> TrackCrcs(const std::string& text) {
  std::vector<std::uint32_t> crcs;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    std::uint32_t crc = 0;
    // A word that is no number leaves crc at 0 and still takes its place, so the CRCs after it
    // keep their positions.
    std::from_chars(word.data(), word.data() + word.size(), crc, 16);
    crcs.push_back(crc);
  }
  return crcs;
}

std::optional<CtdbEntry> EntryOf(const Attributes& attributes) {
  const auto crc = Number<std::uint32_t>(attributes, "crc32", 16);
  const auto confidence = Number<int>(attributes, "confidence", 10);
  const auto toc = attributes.find("toc");
  if (!crc || !confidence || toc == attributes.end()) return std::nullopt;
  CtdbEntry entry;
  entry.crc32 = *crc;
  entry.confidence = *confidence;
  entry.toc = toc->second;
  if (const auto tracks = attributes.find("trackcrcs"); tracks != attributes.end()) entry.trackCrcs = TrackCrcs(tracks->second);
  // Missing or unreadable, npar and stride fall back to 0 and do not cost the entry.
  entry.npar = Number<int>(attributes, "npar", 10).value_or(0);
  entry.stride = Number<int>(attributes, "stride", 10).value_or(0);
  return entry;
}

}  // namespace

std::optional<std::vector<CtdbEntry>> ParseCtdbReply(std::string_view xml) {
  constexpr std::string_view kEntry = "<entry";
  std::vector<CtdbEntry> entries;
  for (std::size_t at = xml.find(kEntry); at != std::string_view::npos; at = xml.find(kEntry, at + 1)) {
    const std::size_t nameEnd = at + kEntry.size();
    // The name must end here, so an element whose name merely begins with "entry" is passed over.
    if (nameEnd >= xml.size() || !(IsSpace(xml[nameEnd]) || xml[nameEnd] == '/' || xml[nameEnd] == '>')) continue;
    std::optional<CtdbEntry> entry = EntryOf(AttributesFrom(xml, nameEnd));
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::string CtdbTocText(const DiscToc& toc) {
  std::string text;
  for (const DiscToc::Track& track : toc.tracks) {
    text += (track.isAudio ? "" : "-") + std::to_string(track.startSector) + ":";
  }
  return text + std::to_string(toc.leadOutSector);
}
