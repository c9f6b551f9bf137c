#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "verify/ctdb_reply.h"
#include "verify/disc_toc.h"
#include "verify/lookup_failure.h"

// What the CUETools database said about a table of contents: its entries,
// that it has none, or why it could not be asked.
struct CtdbLookup {
  enum class Outcome { Found, NotInDatabase, NotChecked };

  Outcome outcome = Outcome::NotChecked;
  LookupFailure failure = LookupFailure::None;
  std::vector<CtdbEntry> entries;  // when found
};

// The database's base address: $VELBRIN_CTDB_URL when set and not empty,
// else the build's VELBRIN_CTDB_URL.
std::string ConfiguredCtdbUrl();

// Asks <baseUrl>/lookup2.php for the disc's entries, pressings of a nearby
// table of contents included, within the deadline. A 404 or a reply without
// entries is a disc the database does not know; every other failure leaves
// the disc not checked. Never throws.
CtdbLookup FetchCtdbEntries(std::string_view baseUrl, const DiscToc& toc, std::chrono::milliseconds timeout,
                            const std::function<bool()>& stopped = {}) noexcept;
