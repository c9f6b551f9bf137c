/*
 * Looks a disc up with CDDB commands carried in HTTP requests: one query built from the table of
 * contents, then a read for each of the first matches. LookUp() drives this, Answer() gets a reply
 * from cache or server, and ReadEntry() turns one match into a release. A shared failure string
 * carries the reason of the last failed request up to LookUp(). Replies are cached by the callers
 * of Answer() once they proved usable, not by Answer() itself.
 */
#include "metadata/gnudb_client.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "language/translated.h"
#include "metadata/cddb_reply.h"
#include "metadata/legacy_text.h"
#include "metadata/xmcd_entry.h"
#include "verify/cddb_disc_id.h"

namespace {

constexpr const char* kService = "GnuDB";
constexpr std::size_t kReplyLimit = std::size_t{1} << 20;
// CDDB offsets include the two seconds before the first track: 2 x 75 = 150 sectors.
constexpr int kLeadInSectors = 150;
constexpr int kSectorsPerSecond = 75;
constexpr int kHttpOk = 200;
constexpr int kNoMatch = 202;
// An inexact query may name many entries; the first few are choice enough.
constexpr std::size_t kMostEntriesRead = 8;

// ASCII letters and digits, whatever the locale says.
bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Whatever an outside value holds, it stays one value of the request.
std::string PercentEncoded(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      // '%', two hex digits and the ending null: four characters.
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      encoded += escape;
    }
  }
  return encoded;
}

std::string HexId(std::uint32_t id) {
  // Eight digits and the ending null; an id with leading zeros keeps them.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", id);
  return hex;
}

// "cddb query <id> <tracks> <offset>... <seconds>", offsets with the lead-in.
std::string QueryCommand(const DiscToc& toc) {
  std::string command = "cddb query " + HexId(CddbDiscId(toc)) + ' ' + std::to_string(toc.tracks.size());
  for (const DiscToc::Track& track : toc.tracks) command += ' ' + std::to_string(track.startSector + kLeadInSectors);
  return command + ' ' + std::to_string((toc.leadOutSector + kLeadInSectors) / kSectorsPerSecond);
}

// "user host" of an address "user@host"; nothing for anything else.
std::optional<std::pair<std::string, std::string>> UserAndHost(const std::string& email) {
  // The last '@' divides, so "a@b@c" gives "a@b" and "c"; the '@' left in the user is later
  // escaped as "%40".
  const std::size_t at = email.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == email.size()) return std::nullopt;
  return std::pair{email.substr(0, at), email.substr(at + 1)};
}

// Category and disc id come from the server's reply and go unescaped into a command and a cache
// key, where a blank or a slash would change the meaning.
bool IsPlainWord(const std::string& word) {
  return !word.empty() && std::ranges::all_of(word, IsLetterOrDigit);
}

SourceAnswer Failed(std::string reason) { return SourceAnswer::Not(SourceAnswer::Outcome::Failed, std::move(reason)); }

}  // namespace

// Gives the raw CDDB reply, cached or fetched, without judging the code inside it. The e-mail
// address must already have passed UserAndHost(), since its result is dereferenced unchecked;
// LookUp() sees to that before its first call. failure is written only when the HTTP request
// fails.
std::optional<std::string> GnuDbClient::Answer(const std::string& command, const std::string& cacheKey,
                                               const LookupContext& context, std::string& failure) const {
  if (!context.refresh) {
    if (std::optional<std::string> cached = context.cache.Read(cacheKey)) return cached;
  }
  const auto [user, host] = *UserAndHost(m_email);
  // Commands hold only numbers, hex ids and plain category words.
  std::string words = command;
  // "cddb read rock 1a2b3c4d" becomes "cddb+read+rock+1a2b3c4d", the query-string form of blanks.
  std::ranges::replace(words, ' ', '+');
  const HttpResponse reply = context.Get(m_baseUrl + "?cmd=" + words + "&hello=" + PercentEncoded(user) + '+' +
                                          PercentEncoded(host) + "+velbrin+" + VELBRIN_VERSION + "&proto=6",
                                      kReplyLimit, m_pacer);
  if (!reply.Arrived() || reply.status != kHttpOk) {
    failure = FailureText(kService, reply);
    return std::nullopt;
  }
  return reply.body;
}

// failure stays untouched when the match's words are not plain or the reply holds no entry;
// LookUp() has a text of its own for that case.
std::optional<Release> GnuDbClient::ReadEntry(const CddbMatch& match, const LookupContext& context,
                                              std::string& failure) const {
  if (!IsPlainWord(match.category) || !IsPlainWord(match.discId)) return std::nullopt;
  const std::string key = "gnudb-" + match.category + '-' + match.discId + ".txt";
  const std::optional<std::string> reply = Answer("cddb read " + match.category + ' ' + match.discId, key, context, failure);
  const std::optional<std::string> entry = reply ? EntryOfCddbReadReply(*reply) : std::nullopt;
  if (!entry) return std::nullopt;
  // The reply is stored as it came, before decoding, so a cached copy is decoded anew with the
  // encoding set at that time.
  context.cache.Write(key, *reply);
  return ParseXmcdEntry(RecoveredLegacyText(*entry, m_textEncoding).utf8, match.category, match.discId);
}

SourceAnswer GnuDbClient::LookUp(const DiscToc& toc, const LookupContext& context) const {
  if (m_email.empty()) {
    return SourceAnswer::Not(SourceAnswer::Outcome::NotAsked, Translated("MetadataLookup", "未设置 GnuDB 所需的电子邮件地址，未查询 GnuDB"));
  }
  if (!UserAndHost(m_email)) return SourceAnswer::Not(SourceAnswer::Outcome::NotAsked, Translated("MetadataLookup", "GnuDB 电子邮件地址无效，未查询 GnuDB"));
  if (!toc.IsConsistent()) return Failed(Translated("MetadataLookup", "光盘目录无效，无法查询"));
  // This key has no category, so it cannot clash with an entry's key such as
  // "gnudb-rock-1a2b3c4d.txt".
  const std::string queryKey = "gnudb-" + HexId(CddbDiscId(toc)) + ".txt";
  std::string failure;
  const std::optional<std::string> reply = Answer(QueryCommand(toc), queryKey, context, failure);
  if (!reply) return Failed(failure);
  const std::optional<CddbQueryReply> query = CddbQueryReply::Parse(*reply);
  if (!query) return Failed(Translated("MetadataLookup", "GnuDB 答复无法解析"));
  if (query->code == kNoMatch) return SourceAnswer::Not(SourceAnswer::Outcome::NotFound, Translated("MetadataLookup", "GnuDB 中没有这张光盘"));
  // Reached by an error code and also by a match code whose lines could not be read.
  if (query->matches.empty()) return Failed(Substituted(Translated("MetadataLookup", "GnuDB 答复出错（%1）"), {std::to_string(query->code)}));
  std::vector<Release> releases;
  // The limit counts matches tried, not releases read; one that cannot be read is skipped.
  for (std::size_t i = 0; i < query->matches.size() && i < kMostEntriesRead; ++i) {
    if (std::optional<Release> release = ReadEntry(query->matches[i], context, failure)) {
      releases.push_back(std::move(*release));
    }
  }
  if (releases.empty()) return Failed(failure.empty() ? Translated("MetadataLookup", "GnuDB 条目无法读取") : failure);
  // Stored only now: a fetched query reply that led to no readable entry is not kept, so it cannot
  // answer the next lookup.
  context.cache.Write(queryKey, *reply);
  return SourceAnswer::Found(std::move(releases), false);
}

std::string ConfiguredGnuDbUrl() { return ConfiguredServiceUrl("VELBRIN_GNUDB_URL", "https://gnudb.gnudb.org/~cddb/cddb.cgi"); }
