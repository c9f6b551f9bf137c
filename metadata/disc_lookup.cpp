/*
 * Asks MusicBrainz for a disc and turns to GnuDB unless MusicBrainz found releases, whether it had
 * none or the request failed. Run() keeps both services' answers beside the chosen releases, and
 * StatusText() builds its sentence from them. Each run makes its own context from the stored
 * settings, the HTTP client and the caller's stop token.
 */
#include "metadata/disc_lookup.h"

#include "language/translated.h"
#include "metadata/gnudb_client.h"
#include "metadata/musicbrainz_client.h"
#include "net/lookup_service.h"

namespace {

// found: "MusicBrainz：找到 %1 个版本", with the service's unit.
std::string AnswerText(const SourceAnswer& answer, const std::string& found) {
  if (answer.outcome != SourceAnswer::Outcome::Found) return answer.reason;
  return Substituted(found, {std::to_string(answer.releases.size())}) +
         (answer.fromCache ? Translated("DiscLookup", "（缓存）") : std::string());
}

}  // namespace

std::string DiscLookupResult::StatusText() const {
  std::string text = AnswerText(musicBrainz, Translated("DiscLookup", "MusicBrainz：找到 %1 个版本"));
  // Mirrors Run(): after a MusicBrainz find GnuDB is not asked and has nothing to say.
  if (musicBrainz.outcome != SourceAnswer::Outcome::Found) {
    text += Translated("DiscLookup", "；") + AnswerText(gnudb, Translated("DiscLookup", "GnuDB：找到 %1 个条目"));
  }
  return text;
}

// Several releases give nothing, just as none does, because picking one of them needs a choice.
std::optional<Release> DiscLookupResult::OnlyRelease() const {
  if (releases.size() != 1) return std::nullopt;
  return releases.front();
}

DiscLookup::DiscLookup(LookupSettings settings) : m_settings(std::move(settings)), m_http(VelbrinUserAgent()) {}

LookupContext DiscLookup::ContextFor(std::stop_token stop) const {
  return LookupContext{m_http, LookupCache(m_settings.cacheFolder), m_settings.refresh, m_settings.timeout,
                       std::move(stop)};
}

DiscLookupResult DiscLookup::Run(const DiscToc& toc, std::stop_token stop) const {
  // stop is moved away here; from now on the token is read through context.
  const LookupContext context = ContextFor(std::move(stop));
  DiscLookupResult result;
  result.musicBrainz = MusicBrainzClient(m_settings.musicBrainzUrl, PacerOf(LookupService::MusicBrainz)).LookUp(toc, context);
  if (result.musicBrainz.outcome == SourceAnswer::Outcome::Found) {
    result.releases = result.musicBrainz.releases;
    return result;
  }
  // A stop between the two services leaves gnudb in its default state and releases empty.
  if (context.stop.stop_requested()) return result;
  result.gnudb = GnuDbClient(m_settings.gnudbUrl, m_settings.gnudbEmail, m_settings.textEncoding, PacerOf(LookupService::GnuDb))
                     .LookUp(toc, context);
  result.releases = result.gnudb.releases;
  return result;
}

CoverArtAnswer DiscLookup::FetchFrontCover(const Release& release, std::stop_token stop) const {
  return CoverArtClient(m_settings.coverArtUrl, PacerOf(LookupService::CoverArt)).FetchFront(release, ContextFor(std::move(stop)));
}
