#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "metadata/cover_art_client.h"
#include "metadata/lookup_settings.h"
#include "metadata/source_answer.h"
#include "net/http_client.h"
#include "verify/disc_toc.h"

// What a lookup found: MusicBrainz's releases, or GnuDB's entries where
// MusicBrainz has none, and what each service said.
struct DiscLookupResult {
  std::vector<Release> releases;
  SourceAnswer musicBrainz;
  SourceAnswer gnudb;

  // For the status line and the log: "MusicBrainz：找到 2 个版本", or why
  // nothing was found, service by service.
  std::string StatusText() const;
  // The release when exactly one was found: the one a run may use unasked.
  std::optional<Release> OnlyRelease() const;
};

// Looks a disc (or an album image's table of contents) up: MusicBrainz
// first, GnuDB as the fallback. Safe to run on a thread of its own; the stop
// token ends it at once, with whatever was found so far.
class DiscLookup {
 public:
  explicit DiscLookup(LookupSettings settings);

  DiscLookupResult Run(const DiscToc& toc, std::stop_token stop = {}) const;
  // The chosen release's front cover, for an album that has none.
  CoverArtAnswer FetchFrontCover(const Release& release, std::stop_token stop = {}) const;

 private:
  LookupContext ContextFor(std::stop_token stop) const;

  LookupSettings m_settings;
  HttpClient m_http;
};
