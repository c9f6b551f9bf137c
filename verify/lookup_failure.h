#pragma once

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

// The short Chinese text of a failure, for the rip log.
const char* LookupFailureText(LookupFailure failure);
