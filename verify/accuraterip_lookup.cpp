/*
 * Asks for a disc's record by its path and sorts what comes back into found, not in the database
 * or not checked. Fetch sends the request and passes a reply, if one came, to Judged, which looks
 * at the HTTP status before it parses the body. FetchAccurateRipRecord wraps both, so an exception
 * also ends as a result.
 */
#include "verify/accuraterip_lookup.h"

#include <span>

#include "verify/lookup_fetch.h"

namespace {

// Far more than a record of 99 tracks from a thousand submitter groups.
constexpr std::size_t kRecordLimit = 1 << 20;
constexpr int kHttpOk = 200;
constexpr int kHttpNotFound = 404;

AccurateRipLookup NotChecked(LookupFailure failure, int httpStatus = 0) {
  return AccurateRipLookup{AccurateRipLookup::Outcome::NotChecked, failure, httpStatus, {}};
}

AccurateRipLookup Judged(const HttpResponse& reply, const AccurateRipDiscId& disc) {
  if (reply.status == kHttpNotFound) {
    return AccurateRipLookup{AccurateRipLookup::Outcome::NotInDatabase, LookupFailure::None, reply.status, {}};
  }
  // Only a 200 goes on to the parser: the body of a 500, say, is not read as a record.
  if (reply.status != kHttpOk) return NotChecked(LookupFailure::ServerError, reply.status);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply.body.data());
  AccurateRipRecord record = AccurateRipRecord::Parse(std::span(bytes, reply.body.size()), disc);
  if (record.problem != RecordProblem::None) {
    AccurateRipLookup refused = NotChecked(LookupFailure::BadRecord, reply.status);
    // The refused record goes along, without chunks, so that its problem tells the caller why the
    // reply was turned down.
    refused.record = std::move(record);
    return refused;
  }
  return AccurateRipLookup{AccurateRipLookup::Outcome::Found, LookupFailure::None, reply.status, std::move(record)};
}

AccurateRipLookup Fetch(std::string_view baseUrl, const AccurateRipDiscId& disc, std::chrono::milliseconds timeout,
                        const std::function<bool()>& stopped) {
  const FetchedReply fetched =
      FetchFromDatabase(baseUrl, "/accuraterip/" + disc.RecordPath(), kRecordLimit, timeout, stopped);
  // No reply means no status either: httpStatus stays 0 and the failure from the fetch is passed
  // on.
  if (!fetched.reply) return NotChecked(fetched.failure);
  return Judged(*fetched.reply, disc);
}

}  // namespace

std::string ConfiguredAccurateRipUrl() {
  return ConfiguredDatabaseUrl("VELBRIN_ACCURATERIP_URL", VELBRIN_ACCURATERIP_URL);
}

AccurateRipLookup FetchAccurateRipRecord(std::string_view baseUrl, const AccurateRipDiscId& disc,
                                         std::chrono::milliseconds timeout,
                                         const std::function<bool()>& stopped) noexcept {
  // Out of memory is the one thing that can throw here; it must not end a rip.
  try {
    return Fetch(baseUrl, disc, timeout, stopped);
  } catch (...) {
    return NotChecked(LookupFailure::NoWholeReply);
  }
}
