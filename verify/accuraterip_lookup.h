#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "verify/accuraterip_disc_id.h"
#include "verify/accuraterip_record.h"
#include "verify/lookup_failure.h"


// What the database said about a disc: its record, that it has none, or why
// it could not be asked.
struct AccurateRipLookup {
  enum class Outcome { Found, NotInDatabase, NotChecked };

  Outcome outcome = Outcome::NotChecked;
  LookupFailure failure = LookupFailure::None;
  int httpStatus = 0;         // of the reply, when one came
  AccurateRipRecord record;   // when found, or why it was refused
};

// The database's base address: $VELBRIN_ACCURATERIP_URL when set and not
// empty, else the build's VELBRIN_ACCURATERIP_URL.
std::string ConfiguredAccurateRipUrl();

// Fetches <baseUrl>/accuraterip/<the disc's record path> over plain HTTP.
// Connecting, sending and receiving end by one deadline, timeout from now
// (the name lookup by the resolver's own time-outs). A 404 is a disc the
// database does not know; every other failure leaves the disc not checked.
// A true stopped() ends every wait at once. Never throws.
AccurateRipLookup FetchAccurateRipRecord(std::string_view baseUrl, const AccurateRipDiscId& disc,
                                         std::chrono::milliseconds timeout,
                                         const std::function<bool()>& stopped = {}) noexcept;
