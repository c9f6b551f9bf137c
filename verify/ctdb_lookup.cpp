/*
 * Sends a disc's table of contents to the CUETools database and sorts the answer into found, not
 * in the database or not checked. Fetch builds the query and passes a reply to Judged, which
 * parses the body of a 200 only. FetchCtdbEntries turns an exception into a result as well.
 */
#include "verify/ctdb_lookup.h"

#include <optional>

#include "verify/lookup_fetch.h"

namespace {

// A reply lists a handful of entries; repair data is not asked for.
constexpr std::size_t kReplyLimit = 1 << 20;
constexpr int kHttpOk = 200;
constexpr int kHttpNotFound = 404;

CtdbLookup NotChecked(LookupFailure failure) { return CtdbLookup{CtdbLookup::Outcome::NotChecked, failure, {}}; }

CtdbLookup Judged(const HttpResponse& reply) {
  if (reply.status == kHttpNotFound) return CtdbLookup{CtdbLookup::Outcome::NotInDatabase, LookupFailure::None, {}};
  if (reply.status != kHttpOk) return NotChecked(LookupFailure::ServerError);
  std::optional<std::vector<CtdbEntry>> entries = ParseCtdbReply(reply.body);
  // No list and an empty list differ: the first is a reply that could not be used, the second one
  // without any entry, which counts as an unknown disc.
  if (!entries) return NotChecked(LookupFailure::BadRecord);
  if (entries->empty()) return CtdbLookup{CtdbLookup::Outcome::NotInDatabase, LookupFailure::None, {}};
  return CtdbLookup{CtdbLookup::Outcome::Found, LookupFailure::None, std::move(*entries)};
}

CtdbLookup Fetch(std::string_view baseUrl, const DiscToc& toc, std::chrono::milliseconds timeout,
                 const std::function<bool()>& stopped) {
  // Audio tracks at 0 and 15000 with the lead-out at 30000 end the query with toc=0:15000:30000.
  const std::string query = "/lookup2.php?version=3&ctdb=1&fuzzy=1&toc=" + CtdbTocText(toc);
  const FetchedReply fetched = FetchFromDatabase(baseUrl, query, kReplyLimit, timeout, stopped);
  if (!fetched.reply) return NotChecked(fetched.failure);
  return Judged(*fetched.reply);
}

}  // namespace

std::string ConfiguredCtdbUrl() { return ConfiguredDatabaseUrl("VELBRIN_CTDB_URL", VELBRIN_CTDB_URL); }

CtdbLookup FetchCtdbEntries(std::string_view baseUrl, const DiscToc& toc, std::chrono::milliseconds timeout,
                            const std::function<bool()>& stopped) noexcept {
  // Out of memory is the one thing that can throw here; it must not end a rip.
  try {
    return Fetch(baseUrl, toc, timeout, stopped);
  } catch (...) {
    return NotChecked(LookupFailure::NoWholeReply);
  }
}
