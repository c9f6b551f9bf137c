/*
 * Gathers the three service addresses and the cache folder from their Configured functions; the
 * other fields, the e-mail address among them, keep their defaults.
 */
#include "metadata/lookup_settings.h"

#include "metadata/cover_art_client.h"
#include "metadata/gnudb_client.h"
#include "metadata/lookup_cache.h"
#include "metadata/musicbrainz_client.h"

LookupSettings LookupSettings::Configured() {
  LookupSettings settings;
  settings.musicBrainzUrl = ConfiguredMusicBrainzUrl();
  settings.gnudbUrl = ConfiguredGnuDbUrl();
  settings.coverArtUrl = ConfiguredCoverArtUrl();
  settings.cacheFolder = ConfiguredCacheFolder();
  return settings;
}
