/*
 * Looks a disc up by its MusicBrainz id, from the cache first unless a refresh is asked for.
 * LookUp derives the MusicBrainzToc, from which come both the cache key and the request path. On a
 * miss AskPaced sends the request, repeating it on 503, and Judged turns the final reply into a
 * SourceAnswer and caches a useful one. Cached and fresh bodies go through the same parser, since
 * the cache holds the raw JSON.
 */
#include "metadata/musicbrainz_client.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "language/translated.h"
#include "metadata/musicbrainz_reply.h"
#include "metadata/musicbrainz_toc.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kService = "MusicBrainz";
// A disc of many releases with every recording runs to a few hundred KiB.
constexpr std::size_t kReplyLimit = std::size_t{8} << 20;
constexpr int kTries = 3;
constexpr int kHttpOk = 200;
constexpr int kHttpBadRequest = 400;
constexpr int kHttpNotFound = 404;
constexpr int kHttpUnavailable = 503;
constexpr auto kLongestRetryWait = 10s;

std::string RequestPath(const MusicBrainzToc& toc) {
  return "/ws/2/discid/" + toc.DiscId() +
         "?fmt=json&inc=recordings+artist-credits+labels+release-groups+isrcs&cdstubs=no&toc=" + toc.TocParameter();
}

// Retry-After in seconds, within reason; a second when absent.
std::chrono::seconds RetryWait(const HttpResponse& reply) {
  const std::optional<std::string_view> value = reply.HeaderValue("Retry-After");
  // from_chars leaves seconds at 1 when the value does not start with a number, as with the date
  // form of the header. The clamp then bounds it: "0" waits 1 s, "5" waits 5 s, "120" waits 10 s.
  long seconds = 1;
  if (value) std::from_chars(value->data(), value->data() + value->size(), seconds);
  return std::clamp(std::chrono::seconds(seconds), 1s, kLongestRetryWait);
}

std::string CacheKey(const MusicBrainzToc& toc) { return "musicbrainz-" + toc.DiscId() + ".json"; }

SourceAnswer Judged(const HttpResponse& reply, const MusicBrainzToc& toc, int audioTracks, const LookupContext& context) {
  switch (reply.status) {
    case kHttpOk: break;
    case kHttpNotFound: return SourceAnswer::Not(SourceAnswer::Outcome::NotFound, Translated("MetadataLookup", "MusicBrainz 中没有这张光盘"));
    case kHttpBadRequest: return SourceAnswer::Not(SourceAnswer::Outcome::Failed, Translated("MetadataLookup", "MusicBrainz 拒绝了查询（HTTP 400）"));
    // AskPaced has already used up its tries when a 503 gets this far.
    case kHttpUnavailable: return SourceAnswer::Not(SourceAnswer::Outcome::Failed, Translated("MetadataLookup", "MusicBrainz 繁忙，多次重试未果"));
    default: return SourceAnswer::Not(SourceAnswer::Outcome::Failed, FailureText(kService, reply));
  }
  std::optional<std::vector<Release>> releases = ParseMusicBrainzDiscReply(reply.body, toc.DiscId(), audioTracks);
  if (!releases) return SourceAnswer::Not(SourceAnswer::Outcome::Failed, Translated("MetadataLookup", "MusicBrainz 答复无法解析"));
  if (releases->empty()) return SourceAnswer::Not(SourceAnswer::Outcome::NotFound, Translated("MetadataLookup", "MusicBrainz 中没有这张光盘"));
  // Written only after the body parsed to at least one release, so failures and unknown discs are
  // asked again next time. The result is ignored: the answer holds even if it could not be kept.
  context.cache.Write(CacheKey(toc), reply.body);
  return SourceAnswer::Found(std::move(*releases), false);
}

}  // namespace

HttpResponse MusicBrainzClient::AskPaced(const std::string& url, const LookupContext& context) const {
  HttpResponse reply;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    reply = context.Get(url, kReplyLimit, m_pacer);
    if (!reply.Arrived() || reply.status != kHttpUnavailable) break;
    // There is no sleep here; the wait is left to the pacer, which the next Get asks for its turn.
    // The hold is set after the last 503 too, when this lookup sends nothing more.
    m_pacer.HoldUntil(RequestPacer::Clock::now() + RetryWait(reply));
  }
  return reply;
}

SourceAnswer MusicBrainzClient::LookUp(const DiscToc& toc, const LookupContext& context) const {
  const std::optional<MusicBrainzToc> mbToc = MusicBrainzToc::Of(toc);
  if (!mbToc) return SourceAnswer::Not(SourceAnswer::Outcome::Failed, Translated("MetadataLookup", "光盘目录无效，无法查询"));
  const int audioTracks = toc.AudioTrackCount();
  if (const std::optional<std::string> cached = context.refresh ? std::nullopt : context.cache.Read(CacheKey(*mbToc))) {
    std::optional<std::vector<Release>> releases = ParseMusicBrainzDiscReply(*cached, mbToc->DiscId(), audioTracks);
    // A cached body that does not parse or has no releases counts as a miss, and the service is
    // asked.
    if (releases && !releases->empty()) return SourceAnswer::Found(std::move(*releases), true);
  }
  const HttpResponse reply = AskPaced(m_baseUrl + RequestPath(*mbToc), context);
  if (!reply.Arrived()) return SourceAnswer::Not(SourceAnswer::Outcome::Failed, FailureText(kService, reply));
  return Judged(reply, *mbToc, audioTracks, context);
}

std::string ConfiguredMusicBrainzUrl() { return ConfiguredServiceUrl("VELBRIN_MUSICBRAINZ_URL", kMusicBrainzDefaultUrl); }
