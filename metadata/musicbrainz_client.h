#pragma once

#include <string>

#include "metadata/lookup_context.h"
#include "metadata/source_answer.h"
#include "net/request_pacer.h"
#include "verify/disc_toc.h"

// Asks MusicBrainz for the releases of a disc, by its disc id with its table
// of contents, so that an id it does not know falls back to a fuzzy match.
// A 503 (the service's rate limit) is asked again after the wait it names,
// a few times at most.
class MusicBrainzClient {
 public:
  // baseUrl: "https://musicbrainz.org", no trailing "/".
  MusicBrainzClient(std::string baseUrl, RequestPacer& pacer) : m_baseUrl(std::move(baseUrl)), m_pacer(pacer) {}

  SourceAnswer LookUp(const DiscToc& toc, const LookupContext& context) const;

 private:
  HttpResponse AskPaced(const std::string& url, const LookupContext& context) const;

  std::string m_baseUrl;
  RequestPacer& m_pacer;
};

// $VELBRIN_MUSICBRAINZ_URL, else the public service.
// The service itself, where VELBRIN_MUSICBRAINZ_URL names no other.
inline constexpr const char* kMusicBrainzDefaultUrl = "https://musicbrainz.org";
std::string ConfiguredMusicBrainzUrl();
