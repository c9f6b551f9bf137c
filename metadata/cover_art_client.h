#pragma once

#include <string>

#include "metadata/lookup_context.h"
#include "metadata/release.h"

// The front cover the Cover Art Archive holds for a MusicBrainz release.
struct CoverArtAnswer {
  enum class Outcome {
    Found,  // bytes holds the picture as served (the caller checks it)
    None,   // the release has no front cover there
    Failed  // it could not be fetched (reason says why)
  };

  Outcome outcome = Outcome::None;
  std::string bytes;
  std::string contentType;
  std::string reason;
};

// Fetches <base>/release/<mbid>/front-500, following the archive's redirect
// to where the picture lies. Only a MusicBrainz release whose listing says it
// has a front cover is asked; a 404 is no cover.
class CoverArtClient {
 public:
  // baseUrl: "https://coverartarchive.org", no trailing "/".
  CoverArtClient(std::string baseUrl, RequestPacer& pacer) : m_baseUrl(std::move(baseUrl)), m_pacer(pacer) {}

  CoverArtAnswer FetchFront(const Release& release, const LookupContext& context) const;

 private:
  std::string m_baseUrl;
  RequestPacer& m_pacer;
};

// $VELBRIN_COVERART_URL, else the public archive.
std::string ConfiguredCoverArtUrl();
