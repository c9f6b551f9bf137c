#pragma once

#include <chrono>
#include <string>

// What a disc lookup asks and where: the services' addresses, the user's
// GnuDB e-mail address and text-encoding override, the cache.
struct LookupSettings {
  std::string musicBrainzUrl;
  std::string gnudbUrl;
  std::string coverArtUrl;
  std::string gnudbEmail;    // empty: GnuDB is not asked
  std::string textEncoding;  // iconv name for legacy GnuDB text; empty: detect
  std::string cacheFolder;   // empty: nothing is kept
  bool refresh = false;      // a lookup by hand asks again past the cache
  std::chrono::milliseconds timeout{10000};  // of each request

  // The addresses from their environment overrides or defaults, and the
  // user's cache folder; no e-mail address.
  static LookupSettings Configured();
};
