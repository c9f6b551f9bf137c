/*
 * Gets a release's front picture from the cache or, failing that, from the archive, and sorts the
 * outcome into found, none or failed. Releases that do not qualify are answered without touching
 * cache or network, and a picture just fetched is stored for later calls.
 */
#include "metadata/cover_art_client.h"

#include <algorithm>

namespace {

constexpr const char* kService = "Cover Art Archive";
// A 500-pixel JPEG is well under a megabyte; some are PNGs of a few.
constexpr std::size_t kPictureLimit = std::size_t{16} << 20;
constexpr int kHttpOk = 200;
constexpr int kHttpNotFound = 404;

// A MusicBrainz id: hex digits and hyphens, so that it names one path.
bool IsReleaseId(const std::string& id) {
  // Upper-case digits are refused as well. The id goes unescaped into the URL and the cache key.
  return !id.empty() && std::ranges::all_of(id, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-'; });
}

CoverArtAnswer NoCover() { return {CoverArtAnswer::Outcome::None, {}, {}, {}}; }

}  // namespace

CoverArtAnswer CoverArtClient::FetchFront(const Release& release, const LookupContext& context) const {
  if (release.source != Release::Source::MusicBrainz || !release.hasFrontCover || !IsReleaseId(release.releaseId)) {
    return NoCover();
  }
  const std::string key = "coverart-" + release.releaseId + "-front-500";
  if (!context.refresh) {
    // The cache holds the bytes alone, so a cached picture comes without its content type.
    if (std::optional<std::string> cached = context.cache.Read(key)) return {CoverArtAnswer::Outcome::Found, *cached, {}, {}};
  }
  const HttpResponse reply = context.Get(m_baseUrl + "/release/" + release.releaseId + "/front-500", kPictureLimit, m_pacer);
  // Tested before the general failure below, which would report a 404 as an error. Nothing is
  // cached for it, so the next call asks again.
  if (reply.Arrived() && reply.status == kHttpNotFound) return NoCover();
  if (!reply.Arrived() || reply.status != kHttpOk || reply.body.empty()) {
    return {CoverArtAnswer::Outcome::Failed, {}, {}, FailureText(kService, reply)};
  }
  context.cache.Write(key, reply.body);
  return {CoverArtAnswer::Outcome::Found, reply.body, std::string(reply.HeaderValue("Content-Type").value_or("")), {}};
}

std::string ConfiguredCoverArtUrl() { return ConfiguredServiceUrl("VELBRIN_COVERART_URL", "https://coverartarchive.org"); }
