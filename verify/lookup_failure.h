#pragma once

#include <string>

// Why a verification database could not be asked.
enum class LookupFailure {
  None,
  Off,             // verification was turned off
  BadAddress,      // the base address is not an http:// or https:// address
  NoConnection,    // no connection to the server before the deadline
  NoWholeReply,    // the reply was cut short, too long, or never came
  ServerError,     // a status other than 200 or 404
  BadRecord,       // the record did not parse
};

// The short text of a failure, for the rip log.
std::string LookupFailureText(LookupFailure failure);
