#pragma once

#include <string>

#include "metadata/cddb_reply.h"
#include "metadata/lookup_context.h"
#include "metadata/source_answer.h"
#include "verify/disc_toc.h"

// Asks GnuDB (the CDDB protocol over HTTP) for a disc's entries: a query by
// CDDB disc id and offsets, then a read of each entry it names. GnuDB wants a
// real e-mail address in every request; without one it is not asked.
class GnuDbClient {
 public:
  // baseUrl: the address of its cddb.cgi. email: the user's setting.
  // textEncoding: the user's override for legacy entry text (empty: detect).
  GnuDbClient(std::string baseUrl, std::string email, std::string textEncoding, RequestPacer& pacer)
      : m_baseUrl(std::move(baseUrl)), m_email(std::move(email)), m_textEncoding(std::move(textEncoding)), m_pacer(pacer) {}

  SourceAnswer LookUp(const DiscToc& toc, const LookupContext& context) const;

 private:
  // The body of GnuDB's answer to a command, from the cache when it holds it.
  std::optional<std::string> Answer(const std::string& command, const std::string& cacheKey,
                                    const LookupContext& context, std::string& failure) const;
  std::optional<Release> ReadEntry(const CddbMatch& match, const LookupContext& context,
                                   std::string& failure) const;

  std::string m_baseUrl;
  std::string m_email;
  std::string m_textEncoding;
  RequestPacer& m_pacer;
};

// $VELBRIN_GNUDB_URL, else the public service's cddb.cgi.
std::string ConfiguredGnuDbUrl();
